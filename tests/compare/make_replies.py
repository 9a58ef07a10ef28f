#!/usr/bin/env python3
"""Writes generated reply folders for tests/compare/compare_runs.sh.

make_replies.py OUT COUNT [SEED]: OUT/NNN holds a VELNOR.CFG, a TM.MSG, a
VELNOR2 folder (inserted, language and tagline files) and EDIT, the text an
"editor" adds before the run after the edit. The replies mix header lines,
quoted blocks with initials and deeper quotes, reject lines, template
directives and macros, uuencoded data, long words, hard blanks and CR LF / LF
line ends; the settings vary margins, levels and switches.
"""
import os
import random
import sys

WORDS = ("the a of soup lunch station friday table window trains board message reply "
         "quote template margin paragraph i we they are is was very good fair price "
         "half past one o'clock book Sure Hallo Mr. e.g. Dr. ok.").split()
HEADER = "-----------------------------------------------------------------------QUOTE-"
REJECTS = ["@", "* Origin:", "- Origin:", "SEEN-BY", '"--- "', "...", ".!.", "___", "-=>",
           '"  spaced"']
DIRECTIVES = ["##REPLYONLY", "##NEWONLY", "##NORMAL", "##IGNORE", "##TRASH", "##ISREPLY",
              "##IFONLY", "#INCLUDE SIGNOFF.TXT", "#INSERT SIGNOFF.TXT", "#INCLUDE NOSUCH.TXT",
              "#LANGDEUTSCH.LNG", "#LANG", "#TAGLINE", "#TAGLINE TAGLINES", "#INSERT NEST.TXT"]
MACROS = ["#OFROM", "#FROM", "#TO", "#OTO", "#SUBJECT", "#OSUBJECT", "#CDATE", "#CTIME",
          "#ODATE", "#OTIME", "#&WDAY", "#&DAY", "#&MONTH", "#&4YEAR", "#^HOUR", "#^MIN",
          "#XYZ", "##"]


def word(r):
    roll = r.random()
    if roll < 0.03:
        return "".join(r.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(r.randint(60, 300)))
    if roll < 0.06:
        return r.choice(MACROS)
    if roll < 0.08:
        return "\xff"
    return r.choice(WORDS)


def text_line(r, width):
    out = []
    while sum(len(w) + 1 for w in out) < width:
        out.append(word(r))
    sep = r.choice([" ", " ", " ", "  ", "   "])
    lead = " " * r.choice([0, 0, 0, 1, 2, 4])
    return lead + sep.join(out)


def quoted_line(r, initials):
    depth = r.choice([1, 1, 1, 2, 3, 4, 5])
    marks = ">" * depth
    if r.random() < 0.5:
        prefix = " " + r.choice(initials) + marks + " "
    else:
        prefix = marks + " "
    return prefix + text_line(r, r.randint(10, 90))


def uuencoded_block(r):
    lines = ["begin 644 data.bin"]
    for _ in range(r.randint(1, 5)):
        lines.append("M" + "".join(r.choice("!\"#$%&'()*+,-./0123456789:;<=>?@ABCZ[\\]^_`")
                                   for _ in range(60)))
    lines += ["`", "end"]
    return lines


def reply(r):
    author = r.choice(["John Q Public", "Ann Other", "Sysop", "  Mary  Jane Watson ", "x"])
    lines = []
    if r.random() < 0.9:
        org = "~OF " + author if r.random() < 0.85 else ""
        lines.append("~CD 21-Dec-96 ~CT 18:42:10 ~SU Re: Lunch ~MT " + author +
                     " ~FR Ann Other ~OD 20-Dec-96 ~OM 09:15:33 ~OS Lunch ~OT Ann Other " + org +
                     (" ~IR" if r.random() < 0.7 else ""))
    if r.random() < 0.5:
        lines.append("~TO " + author + (" ~FR Me" if r.random() < 0.3 else ""))
    for _ in range(r.randint(0, 6)):
        roll = r.random()
        if roll < 0.5:
            lines.append(r.choice(DIRECTIVES))
        elif roll < 0.8:
            lines.append(text_line(r, r.randint(5, 80)))
        else:
            lines.append("")
    blocks = r.randint(0, 3)
    for _ in range(blocks):
        lines.append(HEADER if r.random() < 0.9 else HEADER.lower())
        for _ in range(r.randint(0, 30)):
            roll = r.random()
            if roll < 0.4:
                lines.append(quoted_line(r, ["AO", "JQP", "MJ", "x"]))
            elif roll < 0.6:
                lines.append(text_line(r, r.randint(1, 120)))
            elif roll < 0.7:
                lines.append("")
            elif roll < 0.8:
                lines.append(r.choice(["--- TerMail 3.0", " * Origin: Board (2:1/2)",
                                       "SEEN-BY: 1/2 3", "@PATH: 1/2", "\x01MSGID: 1:2/3",
                                       "... tagline", "___ x", "-=> y", "  spaced out"]))
            elif roll < 0.85:
                lines.append(r.choice(DIRECTIVES))
            else:
                lines.append("   " + text_line(r, r.randint(5, 40)))
        if r.random() < 0.85:
            lines.append(HEADER)
    for _ in range(r.randint(0, 20)):
        roll = r.random()
        if roll < 0.6:
            lines.append(text_line(r, r.randint(1, 200)))
        elif roll < 0.75:
            lines.append("")
        elif roll < 0.85:
            lines.append(r.choice(DIRECTIVES))
        elif roll < 0.9:
            lines.extend(uuencoded_block(r))
        else:
            lines.append(quoted_line(r, ["AO", "JQP"]))
    ends = r.choice(["lf", "crlf", "mixed", "cr"])
    out = []
    for line in lines:
        if ends == "lf":
            out.append(line + "\n")
        elif ends == "crlf":
            out.append(line + "\r\n")
        elif ends == "cr":
            out.append(line + ("\r" if r.random() < 0.2 else "\n"))
        else:
            out.append(line + r.choice(["\n", "\r\n"]))
    text = "".join(out)
    if r.random() < 0.2:
        text = text.rstrip("\r\n")
    if r.random() < 0.05:
        text += "\x1a"
    return text


def config(r):
    margin = r.choice([72, 72, 60, 79, 40, 20, 5, 1, 0, 120])
    yes = lambda p: "Yes" if r.random() < p else "No"
    lines = [
        "Margin: %d" % margin,
        "Phazer: %d" % r.choice([4, 4, 2, 3, 5, 0, 1]),
        "TemplateMargin: %d" % r.choice([margin, 72, 65, 30]),
        "TmNiceLocation: TMNICE", "TerMailLocation: .", "TerMailFile: TM.MSG",
        "TmNiceFile: TMAIL.MSG", "OldFile: TM.BAK",
        "NoRejectFile: %s" % r.choice(["TM.NRJ", "TM.NRJ", ""]),
        "TagId: VN2", "DefaultTagFile: TAGLINES", "SearchDir: VELNOR2\\",
        "LookLevel: %d" % r.choice([5, 5, 1, 2, 10, 0]),
        "MaxQuote: %d" % r.choice([50, 0, 90, 100]),
        "ForceLeft: " + yes(0.2), "ForceBlank: " + yes(0.7), "ChompLong: " + yes(0.3),
        "NoRunTmNice: Yes", "NoStuff: Yes", "NoBackup: " + yes(0.1),
        "PreScan: " + yes(0.8), "PostScan: " + yes(0.8),
    ]
    if r.random() < 0.3:
        lines.append("RejectSpace: %d" % r.choice([3, 15, 20]))
    for pattern in r.sample(REJECTS, r.randint(0, len(REJECTS))):
        lines.append("Reject: " + pattern)
    r.shuffle(lines[:3])
    # What the reader and --check make of other files: keys left out, given
    # twice or by their second name, unknown ones, odd values, drive letters.
    if r.random() < 0.3:
        del lines[r.randrange(len(lines))]
    extras = ["DefaultTagLineFile: TAGLINES", "Margin: 66", "Colour: blue", "PostScan: maybe",
              "DosDrives: C=/tmp/drive_c;D=nowhere", "Phazer: 4x", "SingleArrow:\tYes"]
    for extra in r.sample(extras, r.choice([0, 0, 1, 2])):
        lines.insert(r.randrange(len(lines) + 1), extra)
    return "\r\n".join(lines) + "\r\n"


def main():
    out, count = sys.argv[1], int(sys.argv[2])
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 19
    r = random.Random(seed)
    for n in range(count):
        d = os.path.join(out, "%03d" % n)
        os.makedirs(os.path.join(d, "VELNOR2"), exist_ok=True)
        os.makedirs(os.path.join(d, "TMNICE"), exist_ok=True)
        write = lambda name, text: open(os.path.join(d, name), "w", encoding="latin-1",
                                        newline="").write(text)
        write("VELNOR.CFG", config(r))
        write("TM.MSG", reply(r))
        write("VELNOR2/SIGNOFF.TXT", "Regards,\r\n  #FROM\r\n#INCLUDE NEST.TXT\r\n")
        write("VELNOR2/NEST.TXT", "nested " + text_line(r, 90) + "\r\n#ENDINSERT\r\nafter\r\n")
        write("VELNOR2/TAGLINES", "".join("Tagline %d %s\r\n" % (i, text_line(r, 30))
                                          for i in range(r.randint(1, 5))))
        write("TMNICE/TAGLINES", "Nice tagline\r\n")
        write("VELNOR2/DEUTSCH.LNG", "Januar\r\nFebruar\r\nMaerz\r\nApril\r\nMai\r\nJuni\r\n"
              "Juli\r\nAugust\r\nSeptember\r\nOktober\r\nNovember\r\nDezember\r\n")
        write("EDIT", "".join(text_line(r, r.randint(5, 150)) + "\r\n"
                              for _ in range(r.randint(0, 5))) +
              (" JQP> quoted after edit\r\n" if r.random() < 0.5 else "") +
              ("#PS PS.TXT\r\n" if r.random() < 0.3 else ""))
        write("PS.TXT", "P.S. " + text_line(r, 100) + "\r\n")


main()
