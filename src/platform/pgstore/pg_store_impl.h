// Internal to the server book: PgRecordStore::Impl, declared for the files
// that define its members:
//   pg_open.cpp      the schema made, checked, upgraded; the open
//   pg_cursor.cpp    moves and seeks from where the handle stands
//   pg_scan.cpp      the walks of an order through a cursor
//   pg_records.cpp   records read, added, changed and removed
//   pg_verify.cpp    verify()
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pgstore/pg_connection.h"
#include "platform/pgstore/pg_store.h"

namespace quorvex::pgstore {

// The schema's own names, fixed by the store.
inline constexpr const char* kSchema = "quorvex";

struct PgRecordStore::Impl {
  // Where a record stands in an order: its sort keys and rid.
  struct Position {
    std::vector<std::string> keys;
    std::int64_t rid = 0;
  };

  // The statements that walk one order: an index's keys and rid, or rid
  // alone before an index is made current.
  struct Order {
    std::string first, last, next, previous, seek, keysOf;
  };

  struct Index {
    std::string name;
    int number = 0;  // its k<number>_<j> key columns
    bool unique = false;
    std::vector<std::size_t> keyColumns;  // positions in `columns`
    std::vector<std::string> keyNames;    // quoted
    Order order;
    std::string scan, scanBackward;
  };

  enum class State { kUnpositioned, kOnRecord, kGap, kAfterEnd, kBeforeStart };

  std::unique_ptr<Connection> conn;
  std::string table;
  std::vector<store::Column> columns;
  std::vector<std::size_t> offsets;
  std::size_t recordSize = 0;
  bool readOnly = false;
  PgUpgrades upgrades;

  // Quoted names: the table (schema-qualified), its columns.
  std::string qtable;
  std::vector<std::string> qcolumns;

  // The statements of records (pg_records.cpp), built at the open.
  std::string selectRecord, insertRecord, updateRecord, updateIfRecord, deleteRecord,
      selectRevision, countRecords, lockCount, deleteRow;

  std::vector<Index> indexes;
  Order ridOrder;
  Index* current = nullptr;
  std::string currentName;

  State state = State::kUnpositioned;
  Position pos;
  bool eof = false, bof = false;
  std::int64_t loadedRevision = 0;
  int scanDepth = 0;  // walks under way (a walk's callback may start one)

  Impl(std::unique_ptr<Connection> c, std::string t, std::vector<store::Column> cols,
       bool readOnlyHandle, PgUpgrades u);

  // --- open (pg_open.cpp) -----------------------------------------------------

  // Checks the catalog and loads the table's indexes: 53 without the
  // schema, 82 without the table, 88 for other columns, 83 for a required
  // index missing. Runs the upgrade steps first when the layout is older
  // (a read-write handle).
  void open(const std::vector<std::string>& required);
  std::int64_t layoutVersion();
  void upgrade();
  void loadIndexes();
  void buildStatements();
  Index makeIndex(std::string name, int number, bool unique, const std::string& keyList) const;

  // --- moves (pg_cursor.cpp) --------------------------------------------------

  // The move queries over `keys` (quoted) and rid.
  Order makeOrder(const std::vector<std::string>& keys) const;
  Order& order() { return current ? current->order : ridOrder; }
  std::size_t keyCount() const { return current ? current->keyColumns.size() : 0; }
  // Runs a move query; on a row, that record becomes current.
  bool land(const std::string& sql, const Params& params);
  Params positionParams() const;
  void runOff(bool forward);
  void moveToEnd(bool first);
  void moveBy(bool forward);
  void seekGreaterOrEqual(std::string_view value);
  void setCurrentIndex(const std::string& name);

  // --- walks (pg_scan.cpp) ----------------------------------------------------

  Index& currentForScan();
  // Runs `sql` through a cursor in one REPEATABLE READ READ ONLY
  // transaction (or the one under way), a batch of rows at a time.
  void walk(const std::string& sql, const Params& params,
            const std::function<bool(std::span<const char>)>& each);
  std::string scanSql(const Index& ix, const std::string& where, bool backward) const;

  // --- records (pg_records.cpp) -----------------------------------------------

  void refuseIfReadOnly() const;
  void checkSize(std::size_t size) const;
  void requireCurrent() const;
  // The record in the columns of row `row` of `r` from `first` on.
  void rowToRecord(const PGresult* r, int row, int first, std::span<char> out) const;
  // The stored texts (UTF-8, trailing blanks dropped), then every index's
  // sort keys, as parameters.
  Params recordParams(std::span<const char> record) const;
  std::vector<std::string> keysFor(const Index& ix, std::span<const char> record) const;
  std::vector<std::string> currentKeys(std::span<const char> record) const;
  void retrieve(std::span<char> buffer);
  std::int32_t recordCount();
  void insert(std::span<const char> record);
  store::WriteOutcome update(std::span<const char> record, const std::int64_t* expected);
  store::WriteOutcome deleteCurrent(const std::int64_t* expected, std::int32_t keepAtLeast);
  void inOneTransaction(const std::function<void()>& writes);

  // --- verify (pg_verify.cpp) -------------------------------------------------

  store::Verification verify(const store::RecordCheck& check);

  // One write or walk: a transaction of its own, or inside one under way a
  // savepoint, so that a failure leaves that one usable.
  class Transaction {
   public:
    // `begin` opens a transaction of its own (BEGIN ...) when none is under
    // way; empty: a single statement needs none then.
    Transaction(Connection& c, const std::string& begin);
    void commit();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

   private:
    Connection& c_;
    bool own_ = false, savepoint_ = false, done_ = false;
  };
};

// The name of key column `j` (from 1) of index number `index`: k<index>_<j>.
std::string KeyColumnName(std::size_t index, std::size_t j);

// Splits "a,b,c".
std::vector<std::string> SplitList(const std::string& list);

}  // namespace quorvex::pgstore
