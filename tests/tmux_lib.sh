# Helpers of the tests on a real terminal, sourced after lib.sh and once
# `work` names the test's scratch folder. Each session gets a tmux server of
# its own: a server that is still going away cannot take a new session.

sessions=0
printf 'set -g status off\nset -g escape-time 0\n' >"$work/tmux.conf"
term=tmux-256color
infocmp "$term" >/dev/null 2>&1 || term=screen

tmux_() { tmux -u -L "velnor-$$-$sessions" -f "$work/tmux.conf" "$@"; }

# new_session COLUMNS ROWS COMMAND: a fresh session "t" running the command.
new_session() {
  tmux_ kill-server 2>/dev/null || true
  sessions=$((sessions + 1))
  tmux_ new-session -d -s t -x "$1" -y "$2" "$3"
}

# The pane as text, for lib.sh's wait_for_text.
pane() { tmux_ capture-pane -p -t t; }

# The trap of a terminal test: after a failure the pane of that moment shows
# what it was; every server goes.
end_sessions() {
  if [ "$fails" -ne 0 ]; then
    echo "--- pane:" >&2
    pane 2>/dev/null >&2 || true
  fi
  local n pid panes=()
  for ((n = 1; n <= sessions; n++)); do
    panes+=($(tmux -L "velnor-$$-$n" list-panes -a -F '#{pane_pid}' 2>/dev/null || true))
    tmux -L "velnor-$$-$n" kill-server 2>/dev/null || true
  done
  # A program may outlive its hang-up (slrn spins once its terminal is
  # gone): what is left of a pane's process group a moment later goes too.
  for pid in "${panes[@]}"; do
    if kill -0 -- "-$pid" 2>/dev/null; then
      sleep 0.3
      kill -KILL -- "-$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
