#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/settings.h"

namespace velnor {

/// The reject patterns a first run starts with, in order, exactly as written
/// to a new "VELNOR.CFG".
inline constexpr std::array<std::string_view, 9> kDefaultRejectPatterns = {
    "@", "* Origin:", "- Origin:", "SEEN!BY", "-!-", "...", ".!.", "___", "-=>"};

/// The settings that depend on the TerMail generation.
struct FirstRunFamily {
  std::string_view name;     ///< "TerMail 3 or higher", for messages of this program's own
  std::string_view message;  ///< what the first-run set-up tells the user
  std::string_view TerMailLocation;
  std::string_view TmNiceLocation;
  std::string_view TerMailFile;
  std::string_view OldFile;
  std::string_view NoRejectFile;
};

inline constexpr FirstRunFamily kTerMail3 = {"TerMail 3 or higher",
                                             "I think it's TerMail Version 3 or higher",
                                             "C:\\TERMINAT\\TERMAIL",
                                             "C:\\TERMINAT\\TERMAIL\\TMNICE",
                                             "TM.MSG",
                                             "TM.BAK",
                                             "TM.NRJ"};

inline constexpr FirstRunFamily kTerMail151 = {"TerMail 1.51 or below",
                                               "I think it's TerMail Version 1.51 or below.",
                                               "C:\\TERMINAT\\TMAIL",
                                               "C:\\TERMINAT\\TMAIL\\TMNICE",
                                               "TMAIL.MSG",
                                               "TMAIL.BAK",
                                               "TMAIL.NRJ"};

/// A "TM.EXE" larger than this is TerMail 3 or higher.
inline constexpr std::int64_t kTerMail3MinimumExceeded = 100000;

/// The family that a "TM.EXE" of this many bytes belongs to.
const FirstRunFamily& FamilyForExeSize(std::int64_t bytes);

/// Gives every setting its first-run value for the family.
void ApplyFirstRunDefaults(Settings& settings, const FirstRunFamily& family);

/// Puts the default patterns into entries 0 to 8 and empties entry 9; later
/// entries keep what they hold.
void LoadDefaultRejects(RejectList& rejects);

}  // namespace velnor
