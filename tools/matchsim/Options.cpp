/*
 * Turns the command-line arguments into settings for a simulated match and supplies the help text.
 * Arguments are read once from left to right, and each accepted one is written straight into the
 * caller's struct, so an option that is not given leaves the value the caller put there. Values
 * are checked by small helpers for numbers and team codes before they are stored. The first bad
 * argument ends the parse with a message, and rules that join two options are checked once all
 * have been read.
 */
#include "Options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace matchsim {

namespace {

// A whole decimal number within [low, high], nothing else.
bool read_number(const std::string& text, long long low, long long high, long long& out) {
  // Eighteen characters at most keep the value below 10^18, which a long long holds, so strtoll
  // cannot overflow.
  if (text.empty() || text.size() > 18) return false;
  std::size_t i = text[0] == '-' ? 1 : 0;
  // A lone "-" has no digits after its sign and is refused here.
  if (i == text.size()) return false;
  // strtoll would skip leading blanks and stop quietly at trailing text, so "12x" would pass as 12
  // without this check. The cast is needed because isdigit is undefined for negative char values.
  for (std::size_t k = i; k < text.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (errno != 0 || value < low || value > high) return false;
  out = value;
  return true;
}

// Checks the form only, three capitals: "GER" passes, "Ger" does not, and whether such a nation
// exists is not looked up here.
bool is_team_code(const std::string& text) {
  if (text.size() != 3) return false;
  for (char c : text)
    if (!std::isupper(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

// The ranges here are plain text, so a changed limit in parse_command_line has to be changed here
// too.
const char* usage() {
  return "usage: matchsim [options]\n"
         "  --home CODE          home nation (three capitals, default GER)\n"
         "  --visitor CODE       visiting nation (default FRA)\n"
         "  --seed N             the game's seed (0 to 4294967295, default 5489)\n"
         "  --difficulty N       0 to 4 (default 0)\n"
         "  --half SECONDS       length of a half, 1 to 3600 (default 300; 1800 is a full match)\n"
         "  --overtime KIND      after a draw: shootout (default), extra, none\n"
         "  --record FILE        record the match into a replay file\n"
         "  --verify FILE        play a replay file of the same set-up and check it\n"
         "  --max-ticks N        give up after N ticks (default: four regular lengths)\n"
         "  --stage DIR          the staged game folder (default $VELMORA_STAGE_DIR or .)\n"
         "  --no-scripts         without the game's scripts (media/scripts of the stage),\n"
         "                       which run by default (--scripts is accepted)\n"
         "  --time-ai            time the AI's updates and its script calls\n"
         "  --no-tally           the game's ticks alone, without the match's figures\n"
         "                       (as the tick's cost is counted)\n"
         "  --quiet              no progress\n"
         "  --help               this text\n"
         "With MATCHSIM_DEBUG=1 in the environment, --verify logs the first difference\n"
         "of every snapshot that does not match.\n";
}

// Returns false with error set at the first fault; out then keeps what earlier arguments stored. A
// repeated option overwrites its earlier value.
bool parse_command_line(const std::vector<std::string>& args, tCommandLine& out,
                        std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--help" || option == "-h") {
      // Parsing goes on after this, so a bad argument further along still fails the call.
      out.help = true;
      continue;
    }
    if (option == "--quiet") {
      out.quiet = true;
      continue;
    }
    if (option == "--time-ai") {
      out.time_ai = true;
      continue;
    }
    if (option == "--no-tally") {
      out.match.tally = false;
      continue;
    }
    if (option == "--scripts" || option == "--no-scripts") {
      out.scripts = option == "--scripts";
      continue;
    }
    // Each name here needs its own branch below: one without would fall through to the last else
    // and be stored as the stage folder.
    static const char* const with_value[] = {"--home",  "--visitor", "--seed",   "--difficulty",
                                             "--half",  "--record",  "--verify", "--max-ticks",
                                             "--stage", "--overtime"};
    bool known = false;
    for (const char* name : with_value) known = known || option == name;
    if (!known) {
      error = "unknown option " + option;
      return false;
    }
    if (i + 1 >= args.size()) {
      error = option + " needs a value";
      return false;
    }
    // Steps past the value so that the loop does not read it as an option. It is taken even if it
    // starts with dashes: "--record --quiet" names a file "--quiet".
    const std::string& value = args[++i];
    long long n = 0;
    if (option == "--home" || option == "--visitor") {
      if (!is_team_code(value)) {
        error = option + ": not a team code: " + value;
        return false;
      }
      (option == "--home" ? out.match.home : out.match.visitor) = value;
    } else if (option == "--seed") {
      if (!read_number(value, 0, 4294967295LL, n)) {
        error = "--seed: not a number from 0 to 4294967295: " + value;
        return false;
      }
      out.match.seed = static_cast<unsigned>(n);
    } else if (option == "--difficulty") {
      if (!read_number(value, 0, 4, n)) {
        error = "--difficulty: not a number from 0 to 4: " + value;
        return false;
      }
      out.match.difficulty = static_cast<std::int32_t>(n);
    } else if (option == "--half") {
      if (!read_number(value, 1, 3600, n)) {
        error = "--half: not a number of seconds from 1 to 3600: " + value;
        return false;
      }
      out.match.half_time_length = static_cast<std::int32_t>(n);
    } else if (option == "--overtime") {
      if (value == "shootout")
        out.match.overtime_mode = 0;
      else if (value == "extra")
        out.match.overtime_mode = 1;
      else if (value == "none")
        out.match.overtime_mode = 2;
      else {
        error = "--overtime: not shootout, extra or none: " + value;
        return false;
      }
    } else if (option == "--max-ticks") {
      if (!read_number(value, 1, 1000000000LL, n)) {
        error = "--max-ticks: not a number from 1 to 1000000000: " + value;
        return false;
      }
      // Only the options that take a path get this far; the earlier branches refuse an empty value
      // themselves.
      out.match.tick_limit = static_cast<std::uint64_t>(n);
    } else if (value.empty()) {
      error = option + " needs a value";
      return false;
    } else if (option == "--record") {
      out.match.record_path = value;
    } else if (option == "--verify") {
      out.match.verify_path = value;
    } else {
      out.stage_dir = value;
    }
  }
  if (!out.match.record_path.empty() && !out.match.verify_path.empty()) {
    error = "--record and --verify do not go together";
    return false;
  }
  // Compares the final values, defaults included: with the defaults in the usage text, "--home
  // FRA" alone fails here.
  if (out.match.home == out.match.visitor) {
    error = "a nation cannot play itself";
    return false;
  }
  return true;
}

}  // namespace matchsim
