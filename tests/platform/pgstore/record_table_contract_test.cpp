// The record table's contract (platform/store/record_table.h) on both back
// ends, the SQLite file and the PostgreSQL server, case for case: moves,
// seeks, the key order, updates and deletes, index switches, scans,
// revisions and compared writes, the count, transactions.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "errors/errors.h"
#include "platform/pgstore/table_support.h"

namespace quorvex::testing {
namespace {

using store::RecordTable;
using store::WriteOutcome;
using Names = std::vector<std::string>;

// Runs each case once on the SQLite file and once on the PostgreSQL server, calling both through
// the RecordTable interface, so the expected results are the same for the two. A case first checks
// that its back end is there, because SampleBook dereferences the server it finds, and then calls
// MakeBook, which builds a new book and opens the handle under test. Another opens a second handle
// on that same book, either to write behind the first one's back or to read what was really
// stored; it needs MakeBook to have run. Results are compared as "Name/State/City/Note" strings,
// which also show the order of a walk.
class RecordTableContract : public ::testing::TestWithParam<Backend> {
 protected:
  // Baker, Adams, Clark, Adams (TX), in that order of adding, with ByName
  // current.
  RecordTable& MakeBook(
      const std::vector<std::string>& records = {SampleRecord("Baker", "NY", "Albany", "b"),
                                                 SampleRecord("Adams", "OH", "Akron", "a-oh"),
                                                 SampleRecord("Clark", "MA", "Boston", "c"),
                                                 SampleRecord("Adams", "TX", "Austin", "a-tx")},
      const std::vector<pgstore::IndexSpec>& indexes = SampleIndexes()) {
    // The old handle goes before emplace destroys the book it was opened on, along with that
    // book's directory or database. This matters when a case calls MakeBook more than once; a
    // reference returned by an earlier call is dead from here on.
    table_.reset();
    book_.emplace(GetParam());
    book_->make(records, indexes);
    table_ = book_->open();
    // A new handle has no current index, and a seek on it would fail with kErrIndexNotFound.
    table_->setCurrentIndex("ByName");
    return *table_;
  }
  // Another handle on the same book, with ByName current.
  std::unique_ptr<RecordTable> Another() {
    auto t = book_->open();
    t->setCurrentIndex("ByName");
    return t;
  }
  // Makes `name` (the first key) current on `t`.
  static void Load(RecordTable& t, const std::string& name) {
    // The seek looks at the name alone and takes the first record at or after it, so a name that
    // is missing loads its successor, and one after the last record makes retrieve fail with
    // kErrNoCurrentRecord. The bytes read are dropped, but the buffer must still have the full
    // record size.
    t.seekGreaterOrEqual(name);
    std::string r(kSampleSize, '\0');
    t.retrieve(r);
  }

  // Declared before table_ so that it is destroyed after it: the handle closes while its book
  // still exists.
  std::optional<SampleBook> book_;
  std::unique_ptr<RecordTable> table_;
};

// The server's cases need the tests' server; the file's never skip.
#define SKIP_WITHOUT_BACKEND() \
  if (GetParam() == Backend::kServer) QUORVEX_SKIP_WITHOUT_PG_SERVER()

// Before the first and past the last record are places of their own. A step back in from there
// lands on the end record itself, not on its neighbour, and a further step outward changes
// nothing. By name the book reads Adams OH, Adams TX, Baker, Clark.
TEST_P(RecordTableContract, MovesWalkTheIndexAndSetEndAndBeginningFlags) {
  SKIP_WITHOUT_BACKEND();
  RecordTable& s = MakeBook();
  s.moveFirst();
  EXPECT_EQ(Current(s), "Adams/OH/Akron/a-oh");
  EXPECT_FALSE(s.beginningOfTable());
  s.movePrevious();  // from the first
  EXPECT_TRUE(s.beginningOfTable());
  EXPECT_FALSE(s.endOfTable());
  EXPECT_FALSE(s.hasCurrentRecord());
  EXPECT_EQ(ErrorOf([&] { Current(s); }), kErrNoCurrentRecord);
  s.moveNext();  // back in from before the start
  EXPECT_EQ(Current(s), "Adams/OH/Akron/a-oh");
  s.moveNext();
  EXPECT_EQ(Current(s), "Adams/TX/Austin/a-tx");
  s.moveLast();
  EXPECT_EQ(Current(s), "Clark/MA/Boston/c");
  s.moveNext();  // from the last
  EXPECT_TRUE(s.endOfTable());
  EXPECT_FALSE(s.beginningOfTable());
  EXPECT_FALSE(s.hasCurrentRecord());
  s.moveNext();  // stays past the end
  EXPECT_TRUE(s.endOfTable());
  s.movePrevious();  // back in from past the end
  EXPECT_FALSE(s.endOfTable());
  EXPECT_EQ(Current(s), "Clark/MA/Boston/c");
  s.movePrevious();
  EXPECT_EQ(Current(s), "Baker/NY/Albany/b");
  EXPECT_EQ(WalkBackward(s), (Names{"Clark/MA/Boston/c", "Baker/NY/Albany/b",
                                    "Adams/TX/Austin/a-tx", "Adams/OH/Akron/a-oh"}));
}

TEST_P(RecordTableContract, SeekFindsTheFirstRecordAtOrAfterTheFirstKeyColumn) {
  SKIP_WITHOUT_BACKEND();
  RecordTable& s = MakeBook();
  struct SeekCase {
    std::string value, found;  // empty found: end of table
  };
  const std::vector<SeekCase> cases = {
      {"", "Adams/OH/Akron/a-oh"},          // every key is at or after blank
      {"adams", "Adams/OH/Akron/a-oh"},     // the first of equal names
      {"ADAMS   ", "Adams/OH/Akron/a-oh"},  // case and trailing blanks ignored
      {"Ad", "Adams/OH/Akron/a-oh"},        // a beginning of a name
      {"Adamz", "Baker/NY/Albany/b"},       // between names
      {"b", "Baker/NY/Albany/b"},
      {"{", "Adams/OH/Akron/a-oh"},  // non-letters before every letter
      {"Clark", "Clark/MA/Boston/c"},
      {"Clarke", ""},  // after the last
      {"zz", ""},
  };
  // Each seek starts from wherever the last case left the handle, past the end after "Clarke" for
  // one, so the result must not depend on the old position.
  for (const SeekCase& c : cases) {
    s.seekGreaterOrEqual(c.value);
    if (c.found.empty()) {
      EXPECT_TRUE(s.endOfTable()) << c.value;
      EXPECT_FALSE(s.hasCurrentRecord()) << c.value;
    } else {
      EXPECT_FALSE(s.endOfTable()) << c.value;
      EXPECT_EQ(Current(s), c.found) << c.value;
    }
  }
  // The seek compares only names, but the moves after it follow the whole key: of the two Adamses
  // OH comes before TX, so the next record is the one from TX.
  s.seekGreaterOrEqual("adams");
  s.moveNext();
  EXPECT_EQ(Current(s), "Adams/TX/Austin/a-tx");
  s.seekGreaterOrEqual("zz");
  s.movePrevious();  // back in from past the end
  EXPECT_EQ(Current(s), "Clark/MA/Boston/c");
}

// The key order of every index, from records added in shuffled order: ties
// by the next key column, then by the order of adding.
TEST_P(RecordTableContract, TheWalkFollowsKeyOrderWithTiesByLaterKeys) {
  SKIP_WITHOUT_BACKEND();
  // This list is both the source of the records and the expected walk, so an entry's place in it
  // is its rank. Blank names come first, then names starting with other non-letters, then letters
  // with case ignored; entries 10 to 12 have equal keys and differ only in their notes, 1 to 3.
  const Names expected = {
      "//AA/1",           "/AA/AA/2",         "-dash/AA/AA/",     "1st/AA/AA/",
      "{brace/AA/AA/",    "~tilde/AA/AA/",    "\x82t\x82/AA/AA/", "adams/AA/AA/",
      "Adams/TX/AA/",     "ADAMS/TX/Dallas/", "adams/tx/Plano/1", "Adams/TX/plano/2",
      "Adams/TX/Plano/3", "b/AA/AA/",         "Baker/AA/AA/",     "Zed/AA/AA/",
  };
  std::vector<std::string> records;
  for (const std::string& e : expected) {
    std::vector<std::string> f;
    std::size_t start = 0;
    // Cuts at the first three slashes and leaves the rest as the note: "//AA/1" gives a blank
    // name, a blank state, the city AA and the note 1. A name, state or city in the list therefore
    // can't contain a slash itself.
    for (int i = 0; i < 3; ++i) {
      const std::size_t slash = e.find('/', start);
      f.push_back(e.substr(start, slash - start));
      start = slash + 1;
    }
    f.push_back(e.substr(start));
    records.push_back(SampleRecord(f[0], f[1], f[2], f[3]));
  }
  // Shuffled, but the three ties (10 to 12) kept in their order of adding.
  std::vector<std::size_t> order(records.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The fixed seed repeats the same shuffle on every run with the same standard library, so a
  // failure can be reproduced.
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  // Collects the positions where 10, 11 and 12 landed, in rising order, and writes the three back
  // there in sequence. If 12 landed at 3, 10 at 8 and 11 at 14, the positions 3, 8 and 14 now hold
  // 10, 11 and 12. Their keys are equal, so only the order of adding can rank them, and without
  // this step the expected walk would not hold.
  std::vector<std::size_t> ties;
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] >= 10 && order[i] <= 12) ties.push_back(i);
  for (std::size_t k = 0; k < ties.size(); ++k) order[ties[k]] = 10 + k;
  std::vector<std::string> shuffled;
  for (std::size_t i : order) shuffled.push_back(records[i]);

  RecordTable& s = MakeBook(shuffled);
  EXPECT_EQ(WalkForward(s), expected);
  // Ties must reverse as well: going back, the notes read 3, 2, 1.
  EXPECT_EQ(WalkBackward(s), Names(expected.rbegin(), expected.rend()));
}

TEST_P(RecordTableContract, UpdateWithAMovedKeyKeepsTheRecordCurrent) {
  SKIP_WITHOUT_BACKEND();
  RecordTable& s = MakeBook();
  s.moveFirst();  // Adams OH
  s.update(SampleRecord("Young", "OH", "Akron", "moved"));
  EXPECT_FALSE(s.endOfTable());
  EXPECT_FALSE(s.beginningOfTable());
  EXPECT_EQ(Current(s), "Young/OH/Akron/moved");
  // The neighbours are those of the new key. Adams OH was first, so a handle still standing at the
  // old key would run into the beginning of the table here instead of finding Clark.
  s.movePrevious();
  EXPECT_EQ(Current(s), "Clark/MA/Boston/c");
  s.moveNext();
  EXPECT_EQ(Current(s), "Young/OH/Akron/moved");
  s.moveNext();
  EXPECT_TRUE(s.endOfTable());
  EXPECT_EQ(WalkForward(s), (Names{"Adams/TX/Austin/a-tx", "Baker/NY/Albany/b", "Clark/MA/Boston/c",
                                   "Young/OH/Akron/moved"}));
  EXPECT_EQ(s.recordCount(), 4);
}

TEST_P(RecordTableContract, SwitchingTheIndexKeepsTheSameRecord) {
  SKIP_WITHOUT_BACKEND();
  RecordTable& s = MakeBook();
  s.seekGreaterOrEqual("Baker");
  s.setCurrentIndex("ByCity");
  EXPECT_EQ(s.currentIndex(), "ByCity");
  EXPECT_EQ(Current(s), "Baker/NY/Albany/b");
  // By city the order is Akron, Albany, Austin, Boston, so Austin follows Baker's Albany. By name
  // the next record would have been Clark, which tells the two orders apart.
  s.moveNext();  // the city order from where the record stands
  EXPECT_EQ(Current(s), "Adams/TX/Austin/a-tx");
  s.movePrevious();
  s.update(SampleRecord("Baker", "NY", "Albany", "changed"));
  s.setCurrentIndex("ByName");
  EXPECT_EQ(Current(s), "Baker/NY/Albany/changed");
  EXPECT_EQ(WalkForward(s), (Names{"Adams/OH/Akron/a-oh", "Adams/TX/Austin/a-tx",
                                   "Baker/NY/Albany/changed", "Clark/MA/Boston/c"}));
  // A switch to an unknown index must fail before it touches the current one, so the handle goes
  // on in ByName.
  EXPECT_EQ(ErrorOf([&] { s.setCurrentIndex("NoSuchIndex"); }), kErrIndexNotFound);
  EXPECT_EQ(s.currentIndex(), "ByName");
}

TEST_P(RecordTableContract, InsertMakesTheNewRecordCurrentAndDeleteLeavesAGap) {
  SKIP_WITHOUT_BACKEND();
  RecordTable& s = MakeBook();
  s.insert(SampleRecord("Benson", "VT", "Barre", "new"));
  EXPECT_EQ(Current(s), "Benson/VT/Barre/new");
  EXPECT_EQ(s.recordCount(), 5);
  s.moveNext();
  EXPECT_EQ(Current(s), "Clark/MA/Boston/c");
  s.seekGreaterOrEqual("Baker");
  s.deleteCurrent();
  EXPECT_FALSE(s.hasCurrentRecord());
  EXPECT_EQ(s.recordCount(), 4);
  EXPECT_EQ(ErrorOf([&] { s.deleteCurrent(); }), kErrNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { s.update(SampleRecord("X")); }), kErrNoCurrentRecord);
  // The deleted record's place still serves as a starting point, between Adams TX and Benson.
  // Stepping back from Benson then reaches Adams TX, since Baker no longer lies between them.
  s.moveNext();  // from where Baker stood
  EXPECT_EQ(Current(s), "Benson/VT/Barre/new");
  s.movePrevious();
  EXPECT_EQ(Current(s), "Adams/TX/Austin/a-tx");
  // Kept: another handle reads the same.
  EXPECT_EQ(WalkForward(*Another()), (Names{"Adams/OH/Akron/a-oh", "Adams/TX/Austin/a-tx",
                                            "Benson/VT/Barre/new", "Clark/MA/Boston/c"}));
}

TEST_P(RecordTableContract, AnEmptyTableSetsBothFlags) {
  SKIP_WITHOUT_BACKEND();
  RecordTable& s = MakeBook();
  // A delete leaves no current record, so each round goes back to the first one; the loop ends
  // when moveFirst finds nothing.
  for (s.moveFirst(); s.hasCurrentRecord(); s.moveFirst()) s.deleteCurrent();
  EXPECT_EQ(s.recordCount(), 0);
  for (auto move : {&RecordTable::moveFirst, &RecordTable::moveLast}) {
    (s.*move)();
    EXPECT_TRUE(s.endOfTable());
    EXPECT_TRUE(s.beginningOfTable());
    EXPECT_FALSE(s.hasCurrentRecord());
  }
  s.seekGreaterOrEqual("");
  EXPECT_TRUE(s.endOfTable());
}

TEST_P(RecordTableContract, AUniqueIndexRefusesADuplicateAndStoresNothing) {
  SKIP_WITHOUT_BACKEND();
  RecordTable& s = MakeBook(
      {SampleRecord("Baker", "NY", "Albany", "b"), SampleRecord("Clark", "MA", "Boston", "c")},
      SampleIndexes({{"OneCity", false, {"City"}}}));
  s.seekGreaterOrEqual("Baker");
  // "albany " equals Baker's "Albany" as a key, because case and trailing blanks don't count. An
  // insert that succeeds makes its record current, so finding Baker still current below shows that
  // the refused one left the position alone.
  EXPECT_EQ(ErrorOf([&] { s.insert(SampleRecord("Other", "NY", "albany ")); }), kErrDuplicateValue);
  EXPECT_EQ(s.recordCount(), 2);
  EXPECT_EQ(Current(s), "Baker/NY/Albany/b");  // usable, positioned as before
  // Boston is Clark's city, so the clash here is with another record and not with the record being
  // updated.
  EXPECT_EQ(ErrorOf([&] { s.update(SampleRecord("Baker", "NY", "Boston")); }), kErrDuplicateValue);
  EXPECT_EQ(Current(s), "Baker/NY/Albany/b");
  EXPECT_EQ(WalkForward(s), (Names{"Baker/NY/Albany/b", "Clark/MA/Boston/c"}));
}

TEST_P(RecordTableContract, WrongCallsGiveTheirErrorsAndChangeNothing) {
  SKIP_WITHOUT_BACKEND();
  RecordTable& s = MakeBook();
  // Name, State, City and Note take 12, 2, 8 and 20 bytes, 42 in all; the sizes tried here and in
  // the update below are one byte under and one byte over.
  EXPECT_EQ(ErrorOf([&] { s.insert(std::string(41, ' ')); }), kErrIllegalFunctionCall);
  s.moveFirst();
  std::string small(10, ' ');
  EXPECT_EQ(ErrorOf([&] { s.retrieve(small); }), kErrIllegalFunctionCall);
  EXPECT_EQ(ErrorOf([&] { s.update(std::string(43, ' ')); }), kErrIllegalFunctionCall);
  EXPECT_EQ(Current(s), "Adams/OH/Akron/a-oh");
  EXPECT_EQ(s.recordCount(), 4);
  auto reader = book_->open(store::OpenMode::kReadOnly);
  reader->setCurrentIndex("ByName");
  // The reader stands on a record, so update and deleteCurrent are refused for lack of permission
  // and not for lack of a current record.
  reader->moveFirst();
  EXPECT_EQ(ErrorOf([&] { reader->insert(SampleRecord("No")); }), kErrPermissionDenied);
  EXPECT_EQ(ErrorOf([&] { reader->update(SampleRecord("No")); }), kErrPermissionDenied);
  EXPECT_EQ(ErrorOf([&] { reader->deleteCurrent(); }), kErrPermissionDenied);
  EXPECT_EQ(ErrorOf([&] { reader->inOneTransaction([] {}); }), kErrPermissionDenied);
  EXPECT_EQ(WalkForward(*reader).size(), 4u);
}

TEST_P(RecordTableContract, MovesBeforeAnIndexIsSetFollowTheOrderOfAdding) {
  SKIP_WITHOUT_BACKEND();
  MakeBook();
  auto fresh = book_->open();
  EXPECT_EQ(fresh->currentIndex(), "");
  Names names;
  for (fresh->moveFirst(); !fresh->endOfTable(); fresh->moveNext())
    names.push_back(Current(*fresh).substr(0, 5));
  EXPECT_EQ(names, (Names{"Baker", "Adams", "Clark", "Adams"}));
  EXPECT_EQ(ErrorOf([&] { fresh->seekGreaterOrEqual("A"); }), kErrIndexNotFound);
  EXPECT_EQ(ErrorOf([&] { fresh->scan("", [](std::span<const char>) { return true; }); }),
            kErrIndexNotFound);
  // The record found that way stays current when an index is set.
  fresh->moveFirst();
  // The handle stands on Baker, the first record added. The next one by name is Clark, while the
  // order of adding would give Adams, so the move below shows which order is in force.
  fresh->setCurrentIndex("ByName");
  fresh->moveNext();
  EXPECT_EQ(Current(*fresh).substr(0, 5), "Clark");
}

TEST_P(RecordTableContract, TextsSurviveByteForByte) {
  SKIP_WITHOUT_BACKEND();
  RecordTable& s = MakeBook();
  // Code page 437 above 127, glyph bytes below 32, line ends, quotes and
  // backslashes in a note.
  const std::string note = "\x82t\x82 \x01\x10\xB0\r\n'\"\\;\xFE";
  std::string rec = SampleRecord("\x8E\x99 \xE1", "\xAB", "City", note);
  // The note starts at byte 22, so byte 25 is its fourth, the blank after the first three
  // characters. Only this byte is changed by storing; the others must come back as they went in.
  rec[25] = '\0';  // a zero byte reads back as a blank
  s.insert(rec);
  // Reads through a second handle, so the bytes come from the store and not from anything the
  // writing handle may have kept.
  auto again = Another();
  again->seekGreaterOrEqual("\x8E");
  std::string back(kSampleSize, '\0');
  again->retrieve(back);
  std::string want = rec;
  want[25] = ' ';
  EXPECT_EQ(back, want);
}

// Walks in one pass: what the moves walk, backward, by equal keys; the
// position kept. (What another handle's write meanwhile meets differs: the
// file's writer waits for the walk, the server's is not seen by it; each
// back end's own tests.)
TEST_P(RecordTableContract, ScansWalkTheOrderInOnePass) {
  SKIP_WITHOUT_BACKEND();
  RecordTable& s =
      MakeBook({SampleRecord("baker", "NY"), SampleRecord("Adams", "TX"), SampleRecord("Clark"),
                SampleRecord("  Adams"), SampleRecord("Adams", "OH"), SampleRecord("Dunn"),
                SampleRecord("BAKER", "AL")});
  const auto collect = [](auto&& walk, std::size_t most = 1000) {
    Names out;
    walk([&](std::span<const char> r) {
      out.push_back(Described(r));
      // Returning false ends the walk after the record just handed over, so that record is still
      // in the result: with a most of 2 the walk stops on its second call.
      return out.size() < most;
    });
    return out;
  };
  // The moves supply the expected list, so scan is held to the same order and the same starting
  // point as a seek, from the whole table for a blank to nothing at all for "zz".
  for (const std::string from : {"", "adams", "B", "Clark", "zz"}) {
    Names moves;
    for (s.seekGreaterOrEqual(from); s.hasCurrentRecord(); s.moveNext())
      moves.push_back(Current(s));
    EXPECT_EQ(collect([&](auto each) { s.scan(from, each); }), moves) << from;
  }
  EXPECT_EQ(collect([&](auto each) { s.scan("b", each); }, 2), (Names{"BAKER/AL//", "baker/NY//"}));
  // A backward scan starts strictly before the value given, so both Bakers are left out. "  Adams"
  // comes last because leading blanks count in the key, unlike trailing ones.
  EXPECT_EQ(collect([&](auto each) { s.scanBackward("Baker", each); }),
            (Names{"Adams/TX//", "Adams/OH//", "  Adams///"}));
  const std::vector<std::string> values = {"dunn", "BAKER", "nobody"};
  // The records come in index order, not in the order of the values: "dunn" is asked for first and
  // comes last. A value gives all the records equal to it, here both Bakers, and one with no match
  // adds nothing.
  EXPECT_EQ(collect([&](auto each) { s.scanEqual(values, each); }),
            (Names{"BAKER/AL//", "baker/NY//", "Dunn///"}));
  EXPECT_TRUE(collect([&](auto each) { s.scanEqual({}, each); }).empty());

  // The handle's place stays.
  s.seekGreaterOrEqual("Clark");
  // The scan runs past Clark to the end of the table, yet the move after it goes from Clark to
  // Dunn.
  collect([&](auto each) { s.scan("", each); });
  s.moveNext();
  EXPECT_EQ(Current(s), "Dunn///");

  // What the walk's callback throws ends it and comes through.
  EXPECT_THROW(s.scan("", [](std::span<const char>) -> bool { throw std::runtime_error("x"); }),
               std::runtime_error);
  EXPECT_EQ(collect([&](auto each) { s.scan("", each); }).front(), "  Adams///");
}

TEST_P(RecordTableContract, EveryWriteRaisesTheRevisionAndTheOtherHandleReadsIt) {
  SKIP_WITHOUT_BACKEND();
  RecordTable& s = MakeBook();
  auto other = Another();
  Load(s, "Baker");
  const std::int64_t first = s.revision();
  EXPECT_GT(first, 0);
  s.update(SampleRecord("Baker", "NY", "Albany", "again"));
  const std::int64_t second = s.revision();
  EXPECT_GT(second, first);
  Load(*other, "Baker");
  EXPECT_EQ(other->revision(), second);
  s.insert(SampleRecord("Evans"));
  // The number compared with was given to Baker, so revisions rise across the whole table and not
  // record by record.
  EXPECT_GT(s.revision(), second);
  // A record added after a delete never takes up a revision given before.
  Load(s, "Evans");
  const std::int64_t evans = s.revision();
  // Evans has the highest revision given so far. A number worked out from the records still there
  // could come round again after this delete, and a compare with the old number would then match a
  // different record.
  s.deleteCurrent();
  s.insert(SampleRecord("Evans"));
  EXPECT_GT(s.revision(), evans);
}

TEST_P(RecordTableContract, ACompareFindsTheOtherHandlesWriteAndWritesNothing) {
  SKIP_WITHOUT_BACKEND();
  struct Case {
    const char* name;
    std::function<void(RecordTable& theirs)> meanwhile;  // done to Adams
    WriteOutcome update, remove;
  };
  const std::vector<Case> cases = {
      {"nothing", [](RecordTable&) {}, WriteOutcome::kWritten, WriteOutcome::kWritten},
      {"an update", [](RecordTable& t) { t.update(SampleRecord("Adams", "", "", "theirs")); },
       WriteOutcome::kChanged, WriteOutcome::kChanged},
      {"a delete", [](RecordTable& t) { t.deleteCurrent(); }, WriteOutcome::kGone,
       WriteOutcome::kGone},
  };
  for (const Case& c : cases) {
    for (bool update : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (update ? ", then an update" : ", then a delete"));
      // Each of the six runs gets a new book, since the writes of one would spoil the next.
      RecordTable& mine = MakeBook({SampleRecord("Adams"), SampleRecord("Baker")});
      auto theirs = Another();
      Load(mine, "Adams");
      // Remembered before the other handle writes; this is the number the compared write must find
      // unchanged.
      const std::int64_t loaded = mine.revision();
      Load(*theirs, "Adams");
      c.meanwhile(*theirs);
      // Taken after the other handle's write, so any later difference can only come from the
      // compared write.
      const Names before = WalkForward(*Another());
      const WriteOutcome got = update ? mine.updateIfRevision(SampleRecord("Adams", "CA"), loaded)
                                      : mine.deleteIfRevision(loaded);
      EXPECT_EQ(got, update ? c.update : c.remove);
      if (got == WriteOutcome::kWritten) {
        EXPECT_NE(WalkForward(*Another()), before);
        continue;
      }
      EXPECT_EQ(WalkForward(*Another()), before) << "written after all";
      // The position is kept: the next move goes on from Adams.
      mine.moveNext();
      EXPECT_EQ(Current(mine), "Baker///");
    }
  }
}

TEST_P(RecordTableContract, AMoveGoesOnFromARecordDeletedElsewhere) {
  SKIP_WITHOUT_BACKEND();
  RecordTable& mine =
      MakeBook({SampleRecord("Adams"), SampleRecord("Baker"), SampleRecord("Clark")});
  auto theirs = Another();
  Load(mine, "Baker");
  Load(*theirs, "Baker");
  theirs->deleteCurrent();
  // Bates falls between Baker and Clark. A handle that had fixed its next record in advance would
  // go on to Clark; the move has to look again from Baker's key.
  theirs->insert(SampleRecord("Bates"));
  EXPECT_EQ(ErrorOf([&] { Current(mine); }), kErrNoCurrentRecord);
  mine.moveNext();  // from where Baker stood, the other's insert seen
  EXPECT_EQ(Current(mine), "Bates///");
  EXPECT_EQ(mine.recordCount(), 3);
  // The order switched on a record that is gone: the next move starts afresh.
  Load(*theirs, "Bates");
  theirs->deleteCurrent();
  EXPECT_NO_THROW(mine.setCurrentIndex("ByCity"));
  mine.moveFirst();
  // Adams and Clark are left, both with a blank city, so ByCity ranks them by the order of adding.
  EXPECT_EQ(Current(mine), "Adams///");
}

TEST_P(RecordTableContract, ADeleteThatWouldLeaveTooFewRecordsIsRefused) {
  SKIP_WITHOUT_BACKEND();
  RecordTable& mine = MakeBook({SampleRecord("Adams"), SampleRecord("Baker")});
  auto theirs = Another();
  Load(mine, "Adams");
  Load(*theirs, "Baker");
  // The second argument is the number of records that must remain. Two records less one leaves 1,
  // so this delete goes through; the next would leave 0 and is refused with kLast, although its
  // revision still matches.
  EXPECT_EQ(theirs->deleteIfRevision(theirs->revision(), 1), WriteOutcome::kWritten);
  EXPECT_EQ(mine.deleteIfRevision(mine.revision(), 1), WriteOutcome::kLast);
  EXPECT_EQ(mine.recordCount(), 1);
  EXPECT_EQ(Current(mine), "Adams///");
}

TEST_P(RecordTableContract, ATransactionKeepsAllItsWritesOrNone) {
  SKIP_WITHOUT_BACKEND();
  RecordTable& s = MakeBook({SampleRecord("Adams", "OH"), SampleRecord("Baker", "NY")});
  struct Case {
    const char* what;
    std::function<void(RecordTable&)> failing;
    int code;  // 0: the caller's own exception
  };
  const std::vector<Case> cases = {
      {"a record of the wrong size", [](RecordTable& t) { t.insert(std::string(3, 'x')); },
       kErrIllegalFunctionCall},
      {"the caller's error", [](RecordTable&) { throw std::runtime_error("stop"); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stays -1 if nothing comes out of the transaction, so a swallowed exception is not mistaken
    // for the caller's own, which counts as 0.
    int code = -1;
    try {
      // The insert and the delete both succeed before the failure, so there is something of each
      // kind to undo: Clark must vanish and Adams must return. The last insert is not reached.
      s.inOneTransaction([&] {
        s.insert(SampleRecord("Clark", "MA"));
        s.seekGreaterOrEqual("Adams");
        s.deleteCurrent();
        c.failing(s);
        s.insert(SampleRecord("Never"));
      });
    } catch (const RuntimeError& e) {
      code = e.code();
    } catch (const std::runtime_error&) {
      code = 0;
    }
    EXPECT_EQ(code, c.code);
    // The handle's place goes with the undone writes, so a caller must move or seek again before
    // reading.
    EXPECT_FALSE(s.hasCurrentRecord());
    EXPECT_EQ(s.recordCount(), 2);
    EXPECT_EQ(WalkForward(*Another()), (Names{"Adams/OH//", "Baker/NY//"}));
  }
  // A failed write inside leaves the transaction going; the rest is kept.
  s.inOneTransaction([&] {
    s.insert(SampleRecord("Clark", "MA"));
    // The same wrong insert undid everything in the first case above. Here ErrorOf catches the
    // error inside the callback; what undoes a transaction is an exception that leaves the
    // callback.
    EXPECT_EQ(ErrorOf([&] { s.insert(std::string(3, 'x')); }), kErrIllegalFunctionCall);
    s.seekGreaterOrEqual("Adams");
    s.update(SampleRecord("Adams", "CA"));
  });
  EXPECT_EQ(s.recordCount(), 3);
  EXPECT_EQ(WalkForward(*Another()), (Names{"Adams/CA//", "Baker/NY//", "Clark/MA//"}));
}

TEST_P(RecordTableContract, VerifyFindsASoundBookSoundAndPlacesTheChecksFindings) {
  SKIP_WITHOUT_BACKEND();
  RecordTable& s = MakeBook();
  // The callback returns its findings on one record, and an empty list means none. Only records
  // with findings are reported, so one of the four comes back.
  const store::Verification v = s.verify([](std::span<const char> r) {
    return std::string(r.data(), 5) == "Baker" ? std::vector<std::string>{"no Bakers"}
                                               : std::vector<std::string>{};
  });
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(v.damage.empty()) << v.damage.front();
  ASSERT_EQ(v.records.size(), 1u);
  // Places count from 1: Adams OH, Adams TX, Baker. In the order of adding Baker would be at 1.
  EXPECT_EQ(v.records[0].place, 3);  // in ByName's order
  EXPECT_EQ(v.records[0].findings, std::vector<std::string>{"no Bakers"});
  EXPECT_EQ(Described(v.records[0].record), "Baker/NY/Albany/b");
  EXPECT_EQ(v.walkStopped, 0);
}

// BackendName ends each test's name in File or Server, so a test filter can pick out one back end.
INSTANTIATE_TEST_SUITE_P(BothBackends, RecordTableContract,
                         ::testing::Values(Backend::kFile, Backend::kServer), BackendName);

}  // namespace
}  // namespace quorvex::testing
