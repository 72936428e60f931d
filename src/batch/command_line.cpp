/*
 * Reads the program's arguments into a CommandLine: one command with its options, a help or
 * version request, or a usage error with its message. ParseCommandLine lets getopt_long take the
 * options one at a time and notes which were given; then it settles the command, refuses options
 * that do not go with it, and hands the remaining arguments to whatever takes them. The helpers
 * before it mostly word the refusals. Errors are returned and not printed, and the first one found
 * ends the parse. getopt_long keeps its place in global variables, so two parses must not run at
 * once.
 */
#include "batch/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string_view>

#include "book/book_place.h"

namespace quorvex::batch {

// Written by hand, so an option added to kLongOptions or a changed rule in ParseCommandLine has to
// be put here too. The worked example has to stay true to the planner: 8 receipts of 100.00 and
// one of 48.33 make 848.33, which is the 815.46 owed plus 32.87 interest.
const char* const kUsageText =
    "Usage: quorvex [25|43|50] [-b DIR|ADDRESS]\n"
    "       quorvex --statement [PREFIX] [-o FILE]\n"
    "       quorvex --csv [accounts|receipts] [--dates iso] [--no-formula-guard]\n"
    "                     [-o FILE]\n"
    "       quorvex --json [accounts|receipts] [--dates iso] [-o FILE]\n"
    "       quorvex --payoff NAME --as-of MM-DD-YYYY [--debtor NAME] [--json]\n"
    "       quorvex --plan NAME --payment AMOUNT [--every month|2weeks|week]\n"
    "                      [--from DATE] [--extra AMOUNT --on DATE] [--debtor NAME]\n"
    "                      [--csv|--json] [--dates iso] [-o FILE]\n"
    "       quorvex --plan NAME --receipts N|--clear-by DATE [the same options]\n"
    "       quorvex --check [--json]\n"
    "       quorvex --import FILE [--receipts FILE] [--skip-bad]\n"
    "                     [--no-formula-guard]\n"
    "       quorvex --init [-b DIR|ADDRESS]\n"
    "       quorvex --copy-book FROM TO\n"
    "Keeps the book of debt accounts QUORVEX.MDB in the current folder, or in a\n"
    "PostgreSQL database.\n"
    "  25, 43, 50        the number of text lines of the screen (default: 25)\n"
    "  -b, --book DIR    the book in folder DIR (or DIR/QUORVEX.MDB named whole),\n"
    "                    not in the current folder (also the variable\n"
    "                    QUORVEX_BOOK); its backups and lock sit beside it\n"
    "  -b, --book postgresql://[USER@]HOST[:PORT]/DBNAME[?OPTIONS]\n"
    "                    the book in a PostgreSQL database (also postgres://; a\n"
    "                    socket folder as ?host=/run/postgresql); never a password\n"
    "                    in it: libpq takes it from ~/.pgpass, PGPASSFILE or\n"
    "                    PGPASSWORD\n"
    "  --statement       the statement of every account whose creditor name begins\n"
    "                    with PREFIX (every account without it), in creditor order,\n"
    "                    as the print menu prints it on today's date\n"
    "  --csv             the whole book as CSV, one row per receipt (--csv receipts)\n"
    "  --csv accounts    one row per account: every column of it (creditor and\n"
    "                    debtor with address, city, state, zip, the notes, the\n"
    "                    beginning balance, rate and starting date) and its balance,\n"
    "                    interest and principal\n"
    "  --json            the same as JSON: accounts, or receipts (the default); with\n"
    "                    --payoff, --plan or --check their answer as JSON\n"
    "  --dates iso       dates written YYYY-MM-DD (default: MM-DD-YYYY, as stored)\n"
    "  --no-formula-guard  texts written exactly as stored; without it a CSV text\n"
    "                    beginning with = + - @ gets an apostrophe in front, so that\n"
    "                    a spreadsheet does not take it for a formula\n"
    "  -o, --output FILE write the statements, the export or the plan to FILE, not\n"
    "                    to standard output (a FILE of - is standard output)\n"
    "  --payoff NAME     what clears the account whose creditor name is NAME (case\n"
    "  --as-of DATE      and surrounding blanks aside) on the given day: balance,\n"
    "                    interest, total and per diem; no such account: the\n"
    "                    nearest names\n"
    "  --debtor NAME     among several accounts of that creditor name (--payoff,\n"
    "                    --plan), the one whose debtor name is NAME\n"
    "  --plan NAME       the payoff plan of the account --payoff would quote, worked\n"
    "                    out as the planner does from where the account stands:\n"
    "  --payment AMOUNT  when regular receipts of AMOUNT clear it, or the least\n"
    "  --receipts N      amount that clears it within N receipts\n"
    "  --clear-by DATE   or by DATE (or both); the summary, then a row per receipt\n"
    "                    (with --csv or --json: the rows as CSV or JSON)\n"
    "  --every PERIOD    month (the default), 2weeks or week\n"
    "  --from DATE       the first receipt's date, else a month after the date of\n"
    "                    the balance owed\n"
    "  --extra AMOUNT    one receipt of AMOUNT besides the regular ones,\n"
    "  --on DATE         on DATE (the two go together)\n"
    "                    e.g. 815.46 owed after 03-01-1993 at 10 %, --payment 100:\n"
    "                    Cleared on December 1, 1993 by 9 receipts: 8 of $100.00\n"
    "                    and a last of $48.33; interest $32.87 in all\n"
    "                    (--receipts 12: $71.72 a month)\n"
    "  --check           check the book; status 0 sound, 1 not, 2 unreadable\n"
    "  --import FILE     add the accounts of FILE (as --csv accounts writes it) to\n"
    "                    the book, with their receipts from --receipts FILE (as\n"
    "                    --csv receipts writes it, or after the accounts in FILE);\n"
    "                    every row is checked as the form checks it and nothing\n"
    "                    is stored unless every row passes\n"
    "  --skip-bad        store the accounts that pass and list the others\n"
    "  --init            make a new book with one empty account at --book's place;\n"
    "                    status 1 and nothing changed when a book is there (the\n"
    "                    full-screen program asks before it makes a server book,\n"
    "                    and the other commands never make one)\n"
    "  --copy-book FROM TO  copy every account of the book at FROM (a folder or a\n"
    "                    server address) to TO, which must hold no account, in one\n"
    "                    go, then compare the copy with FROM; status 1 when TO\n"
    "                    holds accounts or the copy differs\n"
    "  -h, --help        show this help and end\n"
    "  -V, --version     show the version and end\n"
    "A value follows its option as --output FILE or --output=FILE; a long option\n"
    "may be shortened while it stays unambiguous; -- ends the options. A wrong\n"
    "command line runs nothing and ends with status 2.\n"
    "The exports only read the book; they work while Quorvex runs elsewhere.\n"
    "Examples:\n"
    "  quorvex --csv accounts -o accounts.csv\n"
    "  quorvex --csv receipts -o receipts.csv\n"
    "  quorvex -b /srv/new --import accounts.csv --receipts receipts.csv\n"
    "  quorvex --json accounts --dates iso | jq .\n"
    "  quorvex --init -b postgresql://clerk@db.example/books\n"
    "  quorvex --copy-book . postgresql://clerk@db.example/books\n"
    "\n"
    "Backups: before the first change of each run (an import's included) Quorvex\n"
    "copies the book to QUORVEX.MDB.YYYYMMDD-HHMMSS.bak beside it and keeps the\n"
    "ten newest copies. To restore one, end Quorvex and copy it over the book, e.g.\n"
    "  cp QUORVEX.MDB.20260105-093000.bak QUORVEX.MDB\n"
    "A server book gets no such copies: its backups are the server's (pg_dump).\n";

// The build passes the version of project() in CMakeLists.txt, so that
// --version and the Debian package always agree.
#ifndef QUORVEX_VERSION
#error "QUORVEX_VERSION must be defined by the build"
#endif
// Joined from adjacent literals by the compiler, so QUORVEX_VERSION has to be defined as a quoted
// string, not as bare digits.
const char* const kVersionText = "Quorvex " QUORVEX_VERSION "\n";

namespace {

// getopt_long's codes of the options without a short form, past every byte.
enum : int {
  // The names below count up from here, clear of the letters b, h, o and V and of getopt_long's
  // own answers 1, ':' and '?', which pass through the same loop. The codes are used by name, so
  // their order is free.
  kStatement = 256,
  kCsv,
  kJson,
  kPayoff,
  kCheck,
  kImport,
  kAsOf,
  kDebtor,
  kDates,
  kNoFormulaGuard,
  kReceipts,
  kSkipBad,
  kPlan,
  kPayment,
  kClearBy,
  kEvery,
  kFrom,
  kExtra,
  kOn,
  kInit,
  kCopyBook,
};

// Leading '-': the arguments that are no option come back in order as code
// 1, whatever POSIXLY_CORRECT says; ':' tells a missing value from an
// unknown option.
constexpr const char* kShortOptions = "-:b:ho:V";

// The null third member makes getopt_long return the code itself. An optional_argument is taken
// only when written with '=': in --csv accounts the word comes back as an ordinary argument, and
// ParseCommandLine joins the two after the loop. Each code stands here once, as OptionOf finds the
// name by it; the entry of nulls ends the table for getopt_long.
constexpr option kLongOptions[] = {
    {"statement", optional_argument, nullptr, kStatement},
    {"csv", optional_argument, nullptr, kCsv},
    {"json", optional_argument, nullptr, kJson},
    {"dates", required_argument, nullptr, kDates},
    {"no-formula-guard", no_argument, nullptr, kNoFormulaGuard},
    {"import", required_argument, nullptr, kImport},
    {"receipts", required_argument, nullptr, kReceipts},
    {"skip-bad", no_argument, nullptr, kSkipBad},
    {"book", required_argument, nullptr, 'b'},
    {"payoff", required_argument, nullptr, kPayoff},
    {"as-of", required_argument, nullptr, kAsOf},
    {"debtor", required_argument, nullptr, kDebtor},
    {"check", no_argument, nullptr, kCheck},
    {"plan", required_argument, nullptr, kPlan},
    {"payment", required_argument, nullptr, kPayment},
    {"clear-by", required_argument, nullptr, kClearBy},
    {"every", required_argument, nullptr, kEvery},
    {"from", required_argument, nullptr, kFrom},
    {"extra", required_argument, nullptr, kExtra},
    {"on", required_argument, nullptr, kOn},
    {"init", no_argument, nullptr, kInit},
    {"copy-book", required_argument, nullptr, kCopyBook},
    {"output", required_argument, nullptr, 'o'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
// Leaves out the closing entry, whose null name must not be made into a string_view by the
// searches below.
constexpr std::size_t kOptionCount = std::size(kLongOptions) - 1;

// A null answer means the code is no option, which Refused uses to tell a stray letter from a
// known option. Quoted uses the answer unchecked, so it may be given only codes of the table.
const option* OptionOf(int code) {
  for (std::size_t i = 0; i < kOptionCount; ++i)
    if (kLongOptions[i].val == code) return &kLongOptions[i];
  return nullptr;
}

// "'--output'": how the messages name an option, whichever form was typed.
std::string Quoted(int code) { return std::string("'--") + OptionOf(code)->name + "'"; }

// What a missing value should have been.
std::string MissingValue(int code) {
  // --payoff, --plan and --debtor fall to the default. A new option with a required value needs a
  // case here unless "a name" describes it.
  switch (code) {
    case 'o':
    case kImport:
      return "a file name";
    case kReceipts:
      // --import's receipts file, or --plan's number of receipts.
      return "a file name (--import) or a number (--plan)";
    case 'b':
      return "the book's folder or server address";
    case kCopyBook:
      return "the book to copy (a folder or a server address)";
    case kDates:
      return "iso or mm-dd-yyyy";
    case kAsOf:
    case kClearBy:
    case kFrom:
    case kOn:
      return "a date (MM-DD-YYYY)";
    case kPayment:
    case kExtra:
      return "an amount";
    case kEvery:
      return "month, 2weeks or week";
    default:
      return "a name";
  }
}

CommandLine UsageError(std::string text) {
  CommandLine c;
  c.command = Command::kUsageError;
  c.error = std::move(text);
  return c;
}

CommandLine NeedsValue(int code) {
  return UsageError("option " + Quoted(code) + " needs " + MissingValue(code));
}

// One of this program's own options as getopt_long would read it (a long
// one by any beginning of its name), as a separate argument: never taken
// for the value of the option before it ("--payoff --as-of DAY" lacks the
// name), since that is a value left out far more often than one meant.
bool IsOwnOption(std::string_view arg) {
  // The short options count only when they stand alone: -b is refused as a value, while -bDIR or
  // -5 passes.
  if (arg == "-b" || arg == "-h" || arg == "-o" || arg == "-V") return true;
  if (!arg.starts_with("--")) return false;
  // Without an '=' find gives npos, and the huge count left after subtracting 2 just takes the
  // rest of the text. --as-of and --as=x give the names as-of and as, both beginnings of as-of; a
  // bare -- gives an empty name, which would match every option and is therefore ruled out.
  const std::string_view name = arg.substr(2, arg.find('=') - 2);
  return !name.empty() &&
         std::any_of(std::begin(kLongOptions), std::begin(kLongOptions) + kOptionCount,
                     [&](const option& o) { return std::string_view(o.name).starts_with(name); });
}

// The message of what getopt_long refused ('?'), the argument it stood in
// being argv[optind - 1] when it was a long option.
std::string Refused(const char* arg) {
  // optopt holds the letter or code refused, and 0 when a long name was unknown or ambiguous;
  // those two are told apart below by counting matches.
  if (optopt != 0) {
    // A known code is a long option given a value it does not take.
    if (OptionOf(optopt)) return "option " + Quoted(optopt) + " takes no value";
    return std::string("unknown option '-") + static_cast<char>(optopt) + "'";
  }
  const std::string_view typed(arg);
  const std::string_view name = typed.substr(0, typed.find('='));
  // Nothing but dashes before the '=' would match every option as a beginning, so the argument is
  // shown whole instead.
  if (name.size() <= 2) return "unknown option '" + std::string(typed) + "'";
  std::string candidates;
  int matches = 0;
  for (std::size_t i = 0; i < kOptionCount; ++i) {
    if (!std::string_view(kLongOptions[i].name).starts_with(name.substr(2))) continue;
    // For --pa the matches are payoff and payment, and the message ends in (--payoff, --payment);
    // the count before the increment decides whether a comma is due.
    candidates += std::string(matches++ ? ", --" : "--") + kLongOptions[i].name;
  }
  if (matches > 1) return "option '" + std::string(name) + "' is ambiguous (" + candidates + ")";
  return "unknown option '" + std::string(name) + "'";
}

// Where the plan's values go (--receipts' only once the command is known to
// be --plan); nullptr for the other options.
std::string* PlanValue(CommandLine& c, int code) {
  switch (code) {
    case kPayment:
      return &c.plan.payment;
    case kClearBy:
      return &c.plan.clearBy;
    case kEvery:
      return &c.plan.every;
    case kFrom:
      return &c.plan.from;
    case kExtra:
      return &c.plan.extra;
    case kOn:
      return &c.plan.on;
    default:
      return nullptr;
  }
}

// The plan's own misuses, once its command is known to be --plan.
std::optional<std::string> PlanMisuse(const CommandLine& c, const std::set<int>& given) {
  const auto has = [&](int code) { return given.count(code) != 0; };
  // One goal has to be given: an amount, or a limit by number, by date or by both. Presence is
  // what counts here; whether the amounts and dates can be read is not looked at.
  if (!has(kPayment) && !has(kReceipts) && !has(kClearBy))
    return "option '--plan' needs --payment AMOUNT, --receipts N or --clear-by MM-DD-YYYY";
  for (const int code : {kReceipts, kClearBy})
    if (has(kPayment) && has(code))
      return "options '--payment' and " + Quoted(code) + " do not go together";
  if (has(kExtra) && !has(kOn)) return std::string("option '--extra' needs --on MM-DD-YYYY");
  if (has(kOn) && !has(kExtra)) return std::string("option '--on' goes with --extra");
  // Tested only when given, so the preset period needs no check. The three words must match
  // exactly, small letters included.
  if (has(kEvery) && c.plan.every != "month" && c.plan.every != "2weeks" && c.plan.every != "week")
    return std::string("option '--every' takes month, 2weeks or week");
  return std::nullopt;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  // getopt_long wants a C argument vector; the strings stay where they are.
  std::vector<std::string> words(1, "quorvex");
  // args come without the program's name, and getopt_long skips the first word, so a name is put
  // in front. Once argv is built, words must not grow: argv points into its strings, and moving
  // them could leave the pointers dangling.
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  // optind 0 starts getopt_long afresh (a second parse in one process), and
  // opterr 0 keeps its own messages off stderr: the messages are ours.
  optind = 0;
  opterr = 0;
  std::set<int> given;
  std::vector<int> order;  // the options in the order they came
  std::vector<std::string> operands;
  CommandLine c;
  // Optional, so that --csv= with an empty value differs from --csv alone: the first is refused as
  // a wrong value, the second looks for an argument that is no option.
  std::optional<std::string> statementValue, csvValue, jsonValue;
  for (;;) {
    const int code = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
    if (code == -1) break;
    // An argument that is no option, kept in order until the command is known and can say whether
    // it takes it.
    if (code == 1) {
      operands.emplace_back(optarg);
      continue;
    }
    if (code == '?') return UsageError(Refused(argv[static_cast<std::size_t>(optind - 1)]));
    if (code == ':') return NeedsValue(optopt);
    // The short and long forms share a code, so -o A --output B counts as given twice.
    if (!given.insert(code).second) return UsageError("option " + Quoted(code) + " given twice");
    order.push_back(code);
    // A value given as the next argument (not "=value") that is an option.
    const bool separate = optarg && optarg == argv[static_cast<std::size_t>(optind - 1)];
    // separate compares addresses, not texts: after --output=FILE optarg points inside the word,
    // after --output FILE at the start of the next one. So --payoff --as-of 03-31-1993 is answered
    // with "needs a name", while --payoff=--as-of takes the text as it is.
    if (separate && IsOwnOption(optarg)) return NeedsValue(code);
    switch (code) {
      case kStatement:
        if (optarg) statementValue = optarg;
        break;
      case kCsv:
        if (optarg) csvValue = optarg;
        break;
      case kJson:
        if (optarg) jsonValue = optarg;
        break;
      case kDates:
        if (std::string_view(optarg) == "iso") {
          c.exportOptions.isoDates = true;
        } else if (std::string_view(optarg) != "mm-dd-yyyy") {
          return UsageError("option '--dates' wants iso or mm-dd-yyyy, not '" +
                            std::string(optarg) + "'");
        }
        break;
      case kNoFormulaGuard:
        c.exportOptions.formulaGuard = false;
        break;
      case kImport:
        // --import= gives an empty text, not a null pointer, and counts as a value left out.
        if (!*optarg) return NeedsValue(code);
        c.importFile = optarg;
        break;
      case kReceipts:
        if (!*optarg) return NeedsValue(code);
        // Kept here for --import and --plan alike; the plan's number is moved to its own place
        // once the command is known.
        c.receiptsFile = optarg;
        break;
      case kSkipBad:
        c.skipBad = true;
        break;
      case 'b':
        if (!*optarg) return NeedsValue(code);
        if (const std::optional<std::string> misuse = PlaceMisuse(optarg))
          return UsageError("option '--book': " + *misuse);
        c.bookFolder = optarg;
        break;
      case kCopyBook:
        if (!*optarg) return NeedsValue(code);
        c.copyFrom = optarg;
        break;
      case kPayoff:
      case kPlan:
        // Both commands look for an account by this name. They can share the member because giving
        // both is refused below.
        c.name = optarg;
        break;
      case kAsOf:
        c.asOf = optarg;
        break;
      case kDebtor:
        c.debtor = optarg;
        break;
      case 'o':
        if (!*optarg) return NeedsValue(code);
        // A lone - leaves output unset, the same as no --output at all.
        if (std::string_view(optarg) != "-") c.output = optarg;
        break;
      default:
        // The plan's values: empty is no value (an empty amount or date is
        // a value left out).
        if (std::string* value = PlanValue(c, code)) {
          if (!*optarg) return NeedsValue(code);
          *value = optarg;
        }
        break;
    }
  }
  // What follows "--".
  for (int i = optind; i < argc; ++i) operands.emplace_back(argv[static_cast<std::size_t>(i)]);

  const auto has = [&](int code) { return given.count(code) != 0; };
  // --json is the form of --payoff's, --plan's and --check's answer, else an
  // export; --csv is the form of --plan's.
  const bool jsonForm = has(kJson) && (has(kPayoff) || has(kCheck) || has(kPlan));
  const bool csvForm = has(kCsv) && has(kPlan);
  int commands = 0;
  // Counts the commands given, passing over --json or --csv when it merely sets the form of an
  // answer. --plan NAME --payment 100 --csv counts one, kPlan; --csv --json counts two and is
  // refused. With none, c.command keeps its initial value.
  for (const auto& [code, command] : {std::pair{kStatement, Command::kStatement},
                                      {kCsv, Command::kCsv},
                                      {kJson, Command::kJson},
                                      {kPayoff, Command::kPayoff},
                                      {kPlan, Command::kPlan},
                                      {kCheck, Command::kCheck},
                                      {kImport, Command::kImport},
                                      {kInit, Command::kInit},
                                      {kCopyBook, Command::kCopyBook}}) {
    if (!has(code) || (code == kJson && jsonForm) || (code == kCsv && csvForm)) continue;
    ++commands;
    c.command = command;
  }
  if (commands > 1)
    return UsageError(
        "only one of --statement, --csv, --json, --payoff, --plan, --check, --import, --init "
        "and --copy-book");
  // True only for the form of an answer; an export as JSON is told by c.command being kJson.
  c.json = jsonForm;
  c.plan.csv = csvForm;
  if (jsonForm && jsonValue)
    return UsageError("option '--json' takes no value with --payoff, --plan or --check");
  if (csvForm && csvValue) return UsageError("option '--csv' takes no value with --plan");
  // Only --plan can get this far with both: beside another command --csv was counted as a command
  // of its own.
  if (csvForm && jsonForm) return UsageError("options '--csv' and '--json' do not go together");
  // From here the command is settled, and options that belong to some commands are refused with
  // the others. A new command has to be weighed against these tests, or options meant for it are
  // turned away.
  const bool exports = c.command == Command::kCsv || c.command == Command::kJson;
  const bool plan = c.command == Command::kPlan;
  if (has('o') && c.command != Command::kStatement && !exports && !plan)
    return UsageError("option '--output' goes with --statement, --csv, --json or --plan");
  if (has(kAsOf) && c.command != Command::kPayoff)
    return UsageError("option '--as-of' goes with --payoff");
  if (has(kDebtor) && c.command != Command::kPayoff && !plan)
    return UsageError("option '--debtor' goes with --payoff or --plan");
  // Dates in a chosen form belong to the exports and to the JSON and CSV answers, so --payoff with
  // --dates needs --json too.
  if (has(kDates) && !exports && !c.json && !c.plan.csv)
    return UsageError("option '--dates' goes with --csv or --json");
  if (has(kNoFormulaGuard) && c.command != Command::kCsv && c.command != Command::kImport &&
      !c.plan.csv)
    return UsageError("option '--no-formula-guard' goes with --csv or --import");
  if (has(kReceipts) && c.command != Command::kImport && !plan)
    return UsageError("option '--receipts' goes with --import or --plan");
  if (has(kSkipBad) && c.command != Command::kImport)
    return UsageError("option '--skip-bad' goes with --import");
  for (const int code : {kPayment, kClearBy, kEvery, kFrom, kExtra, kOn})
    if (has(code) && !plan) return UsageError("option " + Quoted(code) + " goes with --plan");
  // Both books of a copy are named by it.
  if (has('b') && c.command == Command::kCopyBook)
    return UsageError("option '--book' does not go with --copy-book FROM TO");
  // --receipts: --import's file, or --plan's number.
  if (plan && c.receiptsFile) {
    // Moved, so that receiptsFile afterwards stands for an import's file alone.
    c.plan.receipts = *c.receiptsFile;
    c.receiptsFile.reset();
  }

  // The first of -h and -V on the line decides. Help does not excuse the rest of the line: it is
  // returned at the very end, so -h with a misplaced --as-of is still a usage error.
  const auto first =
      std::find_if(order.begin(), order.end(), [](int code) { return code == 'h' || code == 'V'; });
  const bool showOnly = first != order.end();
  std::size_t taken = 0;  // the operands the line's command takes
  // --statement First and --statement=First come to the same prefix; with the second form a
  // further argument is left over and refused below. A prefix with blanks has to be quoted in the
  // shell to arrive as one argument.
  if (c.command == Command::kStatement && !statementValue && !operands.empty()) {
    c.prefix = operands[0];
    taken = 1;
  } else if (c.command == Command::kStatement) {
    c.prefix = statementValue.value_or("");
  } else if (exports) {
    // What to export: the value, or the argument after the option.
    std::optional<std::string> what = c.command == Command::kCsv ? csvValue : jsonValue;
    if (!what && !operands.empty()) {
      what = operands[0];
      taken = 1;
    }
    if (what && *what != "accounts" && *what != "receipts")
      return UsageError("option " + Quoted(c.command == Command::kCsv ? kCsv : kJson) +
                        " wants accounts or receipts, not '" + *what + "'");
    // Nothing named means receipts, the same as naming them.
    c.accounts = what && *what == "accounts";
  } else if (c.command == Command::kCopyBook && !operands.empty()) {
    // getopt_long took FROM as the option's value, so TO is the first argument left, wherever it
    // stands on the line.
    c.copyTo = operands[0];
    taken = 1;
  } else if (c.command == Command::kInteractive && !showOnly) {
    // The full-screen program's tail; a dash there is a typing error for an
    // option that would have done something else, so it starts nothing.
    taken = operands.size();
    for (const std::string& operand : operands) {
      // getopt_long has dealt with the options, so a dash can arrive here only as a lone - or
      // after --.
      if (operand.starts_with('-')) return UsageError("unexpected argument '" + operand + "'");
      if (!c.tail.empty()) c.tail += ' ';
      c.tail += operand;
    }
  }
  // One test serves the commands together: taken counts what was used, so the first argument
  // beyond it is the one named. --check takes none, so --check foo is refused here.
  if (taken < operands.size()) return UsageError("unexpected argument '" + operands[taken] + "'");
  if (c.command == Command::kPayoff && !has(kAsOf))
    return UsageError("option '--payoff' needs --as-of MM-DD-YYYY");
  if (c.command == Command::kCopyBook) {
    // An empty TO counts as missing, just as an empty FROM did in the loop above.
    if (c.copyTo.empty())
      return UsageError("option '--copy-book' needs the copy's place after the book's: FROM TO");
    for (const std::string* place : {&c.copyFrom, &c.copyTo})
      if (const std::optional<std::string> misuse = PlaceMisuse(*place))
        return UsageError("option '--copy-book': " + *misuse);
  }
  if (plan)
    if (const std::optional<std::string> misuse = PlanMisuse(c, given)) return UsageError(*misuse);

  // Reached only when the line held no misuse. A fresh CommandLine carries the request, so no
  // command or file named beside -h or -V goes along with it.
  if (showOnly) {
    CommandLine shown;
    shown.command = *first == 'h' ? Command::kHelp : Command::kVersion;
    return shown;
  }
  return c;
}

}  // namespace quorvex::batch
