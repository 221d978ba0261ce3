#include "diary/sqlite_record_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "diary/diary_schema.h"
#include "store/atomic_file.h"
#include "store/fatal_error.h"
#include "store/file_reading.h"

namespace {

// Marks a file as this program's store ("ZRDK"); the layout of its tables is its user_version
// (diary/diary_schema.h).
constexpr std::int64_t application_id = 0x5A52444B;
static_assert(application_id == 1515340875);

// What the schema of a store file holds, as diary_schema's schema_objects_of_version lists it.
constexpr const char* schema_objects_sql =
    "SELECT type || ' ' || name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
    "AND name != 'diary_entry' ORDER BY name";

[[noreturn]] void not_a_store(const std::string& file_name, const std::string& reason) {
    throw FatalError(record_store_error, reason, file_name);
}

std::int64_t big_endian_at(const unsigned char* bytes) {
    return (std::int64_t{bytes[0]} << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
}

// Reads the file's header by hand: another program's database must not even get the log files
// that opening it through SQLite would leave beside it. A FIFO or a device is refused at the
// open, a folder at the read (EISDIR).
void check_header(const std::string& file_name) {
    const FileDescriptor file = open_for_reading(file_name, O_NOFOLLOW);
    constexpr std::size_t header_size = 100;
    unsigned char header[header_size] = {};
    const std::size_t got =
        read_at(file, file_name, 0, reinterpret_cast<char*>(header), header_size);
    constexpr std::string_view magic("SQLite format 3\0", 16);
    if (got < header_size ||
        std::string_view(reinterpret_cast<const char*>(header), magic.size()) != magic)
        not_a_store(file_name, "not a diary: not a store file");
    if (big_endian_at(header + 68) != application_id)
        not_a_store(file_name, "not a diary: the file belongs to another program");
    const std::int64_t version = big_endian_at(header + 60);
    const int known = diary_layout_version();
    if (version > known)
        not_a_store(file_name, "a diary of a newer layout (" + std::to_string(version) +
                                   ") than this program reads (up to " + std::to_string(known) +
                                   "); it was left as it was");
    if (version < 1)
        not_a_store(file_name, "not a diary: unknown layout");
}

// The tables and indexes a file of the version may hold. A file of version 1 may have the kept
// program's table already: it used to be made with the first program kept.
bool expected_objects(const std::vector<std::string>& found, int version) {
    const auto steps = diary_schema_steps();
    return found == schema_objects_of_version(steps, version) ||
           (version == 1 && found == schema_objects_of_version(steps, 2));
}

// Makes sure the file is a store of this program, by its header and then through a connection
// that cannot write, so that whatever else it is stays as it was.
void check_is_store(const std::string& file_name) {
    check_header(file_name);
    SqliteConnection probe(file_name, SqliteAccess::read_only);
    std::vector<std::string> found;
    {
        SqliteStatement objects(probe, schema_objects_sql);
        while (objects.step())
            found.push_back(objects.column_bytes(0));
    }
    if (!expected_objects(found, static_cast<int>(probe.query_integer("PRAGMA user_version"))))
        probe.fail("not a diary: unexpected tables");
}

void sync_file(const std::string& name, int flags, const std::string& report_name) {
    int fd = ::open(name.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        throw_os_error(errno, report_name);
    int synced = ::fsync(fd);
    int err = errno;
    ::close(fd);
    if (synced != 0)
        throw_os_error(err, report_name);
}

// Removes the temporary store file, and the journal files beside it, unless released.
class TemporaryStoreFile {
  public:
    explicit TemporaryStoreFile(std::string name) : m_name(std::move(name)) {}
    ~TemporaryStoreFile() {
        if (m_name.empty())
            return;
        ::unlink(m_name.c_str());
        ::unlink((m_name + "-wal").c_str());
        ::unlink((m_name + "-shm").c_str());
    }
    TemporaryStoreFile(const TemporaryStoreFile&) = delete;
    TemporaryStoreFile& operator=(const TemporaryStoreFile&) = delete;
    const std::string& name() const { return m_name; }

  private:
    std::string m_name;
};

} // namespace

struct SqliteRecordStore::Statements {
    explicit Statements(SqliteConnection& c)
        : insert_record(c, "INSERT INTO chain_record(chain, term) VALUES(?1, ?2)"),
          update_term(c, "UPDATE chain_record SET term = ?2 WHERE ref = ?1"),
          select_term(c, "SELECT term FROM chain_record WHERE ref = ?1"),
          insert_value(c, "INSERT INTO record_value(ref, position, value) VALUES(?1, ?2, ?3)"),
          delete_values(c, "DELETE FROM record_value WHERE ref = ?1"),
          select_values(c, "SELECT position, value FROM record_value WHERE ref = ?1 "
                           "ORDER BY position"),
          insert_index(c, "INSERT INTO store_index(name, key_length, key_order) "
                          "VALUES(?1, ?2, ?3)"),
          select_index(c, "SELECT handle, key_length FROM store_index WHERE name = ?1"),
          select_shape(c, "SELECT key_length, key_order FROM store_index WHERE handle = ?1"),
          insert_key(c, "INSERT INTO index_key(handle, key, ref) VALUES(?1, ?2, ?3)"),
          search_key(c, "SELECT ref FROM index_key WHERE handle = ?1 AND key = ?2"),
          first_key(c, "SELECT key, ref FROM index_key WHERE handle = ?1 ORDER BY key LIMIT 1"),
          last_key(c, "SELECT key, ref FROM index_key WHERE handle = ?1 ORDER BY key DESC LIMIT 1"),
          next_key(c, "SELECT key, ref FROM index_key WHERE handle = ?1 AND key > ?2 "
                      "ORDER BY key LIMIT 1"),
          previous_key(c, "SELECT key, ref FROM index_key WHERE handle = ?1 AND key < ?2 "
                          "ORDER BY key DESC LIMIT 1"),
          key_below(c, "SELECT key FROM index_key WHERE handle = ?1 AND key < ?2 "
                       "ORDER BY key DESC LIMIT 1"),
          key_above(c, "SELECT key FROM index_key WHERE handle = ?1 AND key > ?2 "
                       "ORDER BY key LIMIT 1"),
          scan(c, "SELECT k.ref, k.key, c.term, v.position, v.value FROM index_key k "
                  "JOIN chain_record c ON c.ref = k.ref "
                  "LEFT JOIN record_value v ON v.ref = k.ref "
                  "WHERE k.handle = ?1 AND k.key >= ?2 AND k.key <= ?3 "
                  "ORDER BY k.key, v.position"),
          has_kept_program(c, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND "
                              "name = 'kept_program'"),
          savepoint(c, "SAVEPOINT store_operation"), release(c, "RELEASE store_operation"),
          rollback_to(c, "ROLLBACK TO store_operation"), begin(c, "BEGIN IMMEDIATE"),
          commit(c, "COMMIT"), rollback(c, "ROLLBACK") {}

    SqliteStatement insert_record, update_term, select_term;
    SqliteStatement insert_value, delete_values, select_values;
    SqliteStatement insert_index, select_index, select_shape;
    SqliteStatement insert_key, search_key, first_key, last_key, next_key, previous_key;
    SqliteStatement key_below, key_above, scan, has_kept_program;
    SqliteStatement savepoint, release, rollback_to, begin, commit, rollback;
};

// The statements on the kept program, made once the table is there.
struct SqliteRecordStore::KeptStatements {
    explicit KeptStatements(SqliteConnection& c)
        : days(c, "SELECT day, week_start, week_total, type, dist, pace, time, comment "
                  "FROM kept_program WHERE day >= ?1 AND day <= ?2 ORDER BY day"),
          weeks(c, "SELECT day, week_total FROM kept_program WHERE day >= ?1 AND day <= ?2 "
                   "AND day = week_start ORDER BY day"),
          week_before(c, "SELECT day FROM kept_program WHERE day < ?1 AND day = week_start "
                         "ORDER BY day DESC LIMIT 1"),
          week_after(c, "SELECT day FROM kept_program WHERE day > ?1 AND day = week_start "
                        "ORDER BY day LIMIT 1") {}

    SqliteStatement days, weeks, week_before, week_after;
};

// One operation that changes the file: it lands whole or, when it fails half-way, not at all,
// inside a group of changes or on its own.
class SqliteRecordStore::Operation {
  public:
    explicit Operation(Statements& statements) : m_statements(statements) {
        m_statements.savepoint.run();
    }
    ~Operation() {
        if (m_done)
            return;
        try {
            m_statements.rollback_to.run();
            m_statements.release.run();
        } catch (const FatalError&) {
            // The failure that brought us here is the one reported.
        }
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;
    void done() {
        m_statements.release.run();
        m_done = true;
    }

  private:
    Statements& m_statements;
    bool m_done = false;
};

SqliteRecordStore::SqliteRecordStore(const std::string& file_name)
    : m_connection((check_is_store(file_name), file_name), SqliteAccess::read_write) {
    // Already WAL since the file was made; this only confirms it. synchronous=FULL syncs the
    // log at every commit: a save that returned survives a power cut, at the price of one
    // sync per save, which a person typing never notices.
    m_connection.execute("PRAGMA journal_mode = WAL");
    m_connection.execute("PRAGMA synchronous = FULL");
    migrate_diary_file(m_connection, diary_schema_steps());
    m_statements = std::make_unique<Statements>(m_connection);
}

SqliteRecordStore::~SqliteRecordStore() {
    try {
        close();
    } catch (const FatalError&) {
        // Closing on the way out of a failure; the connection's owner frees what is left.
    }
}

void SqliteRecordStore::close() {
    if (m_statements == nullptr)
        return;
    if (m_connection.in_transaction())
        m_statements->rollback.run();
    m_kept.reset();
    m_statements.reset();
    m_indexes.clear();
    m_connection.close();
}

void SqliteRecordStore::require_open() const {
    if (m_statements == nullptr)
        m_connection.fail("diary store: used after closing");
}

IndexHandle SqliteRecordStore::create_index(std::string_view name, int key_length, int order) {
    require_open();
    if (key_length <= 0 || order < 2)
        m_connection.fail("diary store: an index needs a positive key length and an order of 2 "
                          "or more");
    Operation operation(*m_statements);
    SqliteStatement& insert = m_statements->insert_index;
    {
        StatementUse use(insert);
        insert.bind_bytes(1, name);
        insert.bind(2, std::int64_t{key_length});
        insert.bind(3, std::int64_t{order});
        insert.step();
    }
    std::int64_t handle = m_connection.last_insert_rowid();
    if (handle > std::numeric_limits<std::int16_t>::max())
        m_connection.fail("diary store: too many indexes");
    operation.done();
    auto index = static_cast<IndexHandle>(handle);
    m_indexes[index] = OpenIndex{key_length, std::nullopt};
    return index;
}

IndexHandle SqliteRecordStore::open_index(std::string_view name) {
    require_open();
    SqliteStatement& select = m_statements->select_index;
    StatementUse use(select);
    select.bind_bytes(1, name);
    if (!select.step())
        m_connection.fail("not a diary: it has no index " + std::string(name));
    std::int64_t handle = select.column_integer(0);
    std::int64_t key_length = select.column_integer(1);
    if (handle <= 0 || handle > std::numeric_limits<std::int16_t>::max() || key_length <= 0 ||
        key_length > 1024)
        m_connection.fail("diary store: damaged index " + std::string(name));
    auto index = static_cast<IndexHandle>(handle);
    m_indexes[index] = OpenIndex{static_cast<int>(key_length), std::nullopt};
    return index;
}

void SqliteRecordStore::close_index(IndexHandle index) {
    open_index_of(index);
    m_indexes.erase(index);
}

std::pair<int, int> SqliteRecordStore::index_shape(IndexHandle index) {
    require_open();
    SqliteStatement& select = m_statements->select_shape;
    StatementUse use(select);
    select.bind(1, std::int64_t{index});
    if (!select.step())
        m_connection.fail("diary store: no index " + std::to_string(index));
    return {static_cast<int>(select.column_integer(0)), static_cast<int>(select.column_integer(1))};
}

SqliteRecordStore::OpenIndex& SqliteRecordStore::open_index_of(IndexHandle index) {
    require_open();
    auto found = m_indexes.find(index);
    if (found == m_indexes.end())
        m_connection.fail("diary store: index " + std::to_string(index) + " is not open");
    return found->second;
}

void SqliteRecordStore::write_values(RecordRef ref, const StoreRecord& record) {
    SqliteStatement& insert = m_statements->insert_value;
    for (std::size_t position = 0; position < record.args.size(); ++position) {
        StatementUse use(insert);
        insert.bind(1, std::int64_t{ref});
        insert.bind(2, static_cast<std::int64_t>(position));
        const RecordValue& value = record.args[position];
        if (const auto* real = std::get_if<double>(&value))
            insert.bind(3, *real);
        else if (const auto* integer = std::get_if<std::int16_t>(&value))
            insert.bind(3, std::int64_t{*integer});
        else
            insert.bind_bytes(3, std::get<std::string>(value));
        insert.step();
    }
}

RecordRef SqliteRecordStore::append_to_chain(std::string_view chain, const StoreRecord& record) {
    require_open();
    Operation operation(*m_statements);
    SqliteStatement& insert = m_statements->insert_record;
    {
        StatementUse use(insert);
        insert.bind_bytes(1, chain);
        insert.bind_bytes(2, record.term);
        insert.step();
    }
    RecordRef ref = m_connection.last_insert_rowid();
    write_values(ref, record);
    operation.done();
    return ref;
}

void SqliteRecordStore::replace_record(RecordRef ref, const StoreRecord& record) {
    require_open();
    Operation operation(*m_statements);
    SqliteStatement& update = m_statements->update_term;
    {
        StatementUse use(update);
        update.bind(1, std::int64_t{ref});
        update.bind_bytes(2, record.term);
        update.step();
    }
    if (m_connection.changes() != 1)
        m_connection.fail("diary store: no record at reference " + std::to_string(ref));
    m_statements->delete_values.bind(1, std::int64_t{ref});
    m_statements->delete_values.run();
    write_values(ref, record);
    operation.done();
}

StoreRecord SqliteRecordStore::read_record(RecordRef ref) {
    require_open();
    StoreRecord record;
    {
        SqliteStatement& select = m_statements->select_term;
        StatementUse use(select);
        select.bind(1, std::int64_t{ref});
        if (!select.step())
            m_connection.fail("diary store: no record at reference " + std::to_string(ref));
        record.term = select.column_bytes(0);
    }
    SqliteStatement& select = m_statements->select_values;
    StatementUse use(select);
    select.bind(1, std::int64_t{ref});
    while (select.step()) {
        if (select.column_integer(0) != static_cast<std::int64_t>(record.args.size()))
            m_connection.fail("not a diary or damaged: a record lacks a value");
        record.args.push_back(value_in(select, 1));
    }
    return record;
}

RecordValue SqliteRecordStore::value_in(const SqliteStatement& statement, int column) const {
    switch (statement.column_type(column)) {
    case SqliteStatement::ColumnType::real:
        return statement.column_real(column);
    case SqliteStatement::ColumnType::integer: {
        const std::int64_t integer = statement.column_integer(column);
        if (integer < std::numeric_limits<std::int16_t>::min() ||
            integer > std::numeric_limits<std::int16_t>::max())
            m_connection.fail("not a diary or damaged: an integer out of range");
        return static_cast<std::int16_t>(integer);
    }
    case SqliteStatement::ColumnType::blob:
    case SqliteStatement::ColumnType::text:
        return statement.column_bytes(column);
    case SqliteStatement::ColumnType::null:
        break;
    }
    // An empty blob reads back as null.
    return std::string();
}

void SqliteRecordStore::insert_key(IndexHandle index, std::string_view key, RecordRef ref) {
    OpenIndex& open = open_index_of(index);
    if (key.size() != static_cast<std::size_t>(open.key_length))
        m_connection.fail("diary store: a key of " + std::to_string(key.size()) +
                          " characters for an index of " + std::to_string(open.key_length));
    Operation operation(*m_statements);
    SqliteStatement& insert = m_statements->insert_key;
    {
        StatementUse use(insert);
        insert.bind(1, std::int64_t{index});
        insert.bind_bytes(2, key);
        insert.bind(3, std::int64_t{ref});
        insert.step();
    }
    operation.done();
    open.cursor = std::string(key);
}

std::optional<RecordRef> SqliteRecordStore::search_key(IndexHandle index, std::string_view key) {
    OpenIndex& open = open_index_of(index);
    SqliteStatement& search = m_statements->search_key;
    StatementUse use(search);
    search.bind(1, std::int64_t{index});
    search.bind_bytes(2, key);
    if (!search.step())
        return std::nullopt;
    open.cursor = std::string(key);
    return search.column_integer(0);
}

std::optional<RecordRef>
SqliteRecordStore::move_cursor(IndexHandle index, SqliteStatement& statement, bool needs_cursor) {
    OpenIndex& open = open_index_of(index);
    if (needs_cursor && !open.cursor)
        return std::nullopt;
    StatementUse use(statement);
    statement.bind(1, std::int64_t{index});
    if (needs_cursor)
        statement.bind_bytes(2, *open.cursor);
    if (!statement.step())
        return std::nullopt;
    open.cursor = statement.column_bytes(0);
    return statement.column_integer(1);
}

std::optional<RecordRef> SqliteRecordStore::first_key(IndexHandle index) {
    require_open();
    return move_cursor(index, m_statements->first_key, false);
}

std::optional<RecordRef> SqliteRecordStore::last_key(IndexHandle index) {
    require_open();
    return move_cursor(index, m_statements->last_key, false);
}

std::optional<RecordRef> SqliteRecordStore::next_key(IndexHandle index) {
    require_open();
    return move_cursor(index, m_statements->next_key, true);
}

std::optional<RecordRef> SqliteRecordStore::previous_key(IndexHandle index) {
    require_open();
    return move_cursor(index, m_statements->previous_key, true);
}

std::optional<std::string> SqliteRecordStore::neighbour_key(IndexHandle index,
                                                            SqliteStatement& statement,
                                                            std::string_view key) {
    open_index_of(index);
    StatementUse use(statement);
    statement.bind(1, std::int64_t{index});
    statement.bind_bytes(2, key);
    if (!statement.step())
        return std::nullopt;
    return statement.column_bytes(0);
}

std::optional<std::string> SqliteRecordStore::key_below(IndexHandle index, std::string_view key) {
    require_open();
    return neighbour_key(index, m_statements->key_below, key);
}

std::optional<std::string> SqliteRecordStore::key_above(IndexHandle index, std::string_view key) {
    require_open();
    return neighbour_key(index, m_statements->key_above, key);
}

void SqliteRecordStore::scan_records(IndexHandle index, std::string_view low, std::string_view high,
                                     const RecordVisitor& visit) {
    open_index_of(index);
    SqliteStatement& scan = m_statements->scan;
    StatementUse use(scan);
    scan.bind(1, std::int64_t{index});
    scan.bind_bytes(2, low);
    scan.bind_bytes(3, high);
    std::string key;
    StoreRecord record;
    std::optional<RecordRef> ref;
    const auto hand_on = [&] {
        if (ref)
            visit(key, record);
    };
    // A row per value; the key and the term are read once per record.
    while (scan.step()) {
        const RecordRef row_ref = scan.column_integer(0);
        if (row_ref != ref) {
            hand_on();
            ref = row_ref;
            key = scan.column_bytes(1);
            record.term = scan.column_bytes(2);
            record.args.clear();
        }
        if (scan.column_type(3) == SqliteStatement::ColumnType::null)
            continue; // a record without arguments
        if (scan.column_integer(3) != static_cast<std::int64_t>(record.args.size()))
            m_connection.fail("not a diary or damaged: a record lacks a value");
        record.args.push_back(value_in(scan, 4));
    }
    hand_on();
}

SqliteRecordStore::KeptStatements* SqliteRecordStore::kept() {
    require_open();
    if (m_kept == nullptr) {
        SqliteStatement& has = m_statements->has_kept_program;
        StatementUse use(has);
        if (has.step() && has.column_integer(0) == 1)
            m_kept = std::make_unique<KeptStatements>(m_connection);
    }
    return m_kept.get();
}

namespace {

std::int64_t whole_day(double day) {
    return static_cast<std::int64_t>(std::llround(day));
}

} // namespace

void SqliteRecordStore::replace_kept_program(const KeptProgram& program) {
    require_open();
    Operation operation(*m_statements);
    m_connection.execute("DELETE FROM kept_program");
    {
        SqliteStatement insert(m_connection,
                               "INSERT INTO kept_program(day, week_start, week_total, type, dist, "
                               "pace, time, comment) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        for (const PlannedDay& day : program) {
            StatementUse use(insert);
            insert.bind(1, whole_day(day.day));
            insert.bind(2, whole_day(day.week_start));
            insert.bind(3, std::int64_t{day.week_total});
            for (std::size_t i = 0; i < planned_text_count; ++i)
                insert.bind_bytes(static_cast<int>(4 + i), day.texts[i]);
            insert.step();
        }
    }
    operation.done();
}

std::vector<PlannedDay> SqliteRecordStore::planned_days(double first, double last) {
    std::vector<PlannedDay> days;
    KeptStatements* statements = kept();
    if (statements == nullptr)
        return days;
    SqliteStatement& select = statements->days;
    StatementUse use(select);
    select.bind(1, whole_day(first));
    select.bind(2, whole_day(last));
    while (select.step()) {
        PlannedDay& day = days.emplace_back();
        day.day = static_cast<double>(select.column_integer(0));
        day.week_start = static_cast<double>(select.column_integer(1));
        day.week_total = static_cast<int>(select.column_integer(2));
        for (std::size_t i = 0; i < planned_text_count; ++i)
            day.texts[i] = select.column_bytes(static_cast<int>(3 + i));
    }
    return days;
}

std::vector<PlannedWeek> SqliteRecordStore::planned_weeks(double first, double last) {
    std::vector<PlannedWeek> weeks;
    KeptStatements* statements = kept();
    if (statements == nullptr)
        return weeks;
    SqliteStatement& select = statements->weeks;
    StatementUse use(select);
    select.bind(1, whole_day(first));
    select.bind(2, whole_day(last));
    while (select.step())
        weeks.push_back({static_cast<double>(select.column_integer(0)),
                         static_cast<int>(select.column_integer(1))});
    return weeks;
}

std::optional<double>
SqliteRecordStore::planned_week_near(SqliteStatement KeptStatements::*statement, double day) {
    KeptStatements* statements = kept();
    if (statements == nullptr)
        return std::nullopt;
    SqliteStatement& select = statements->*statement;
    StatementUse use(select);
    select.bind(1, whole_day(day));
    if (!select.step())
        return std::nullopt;
    return static_cast<double>(select.column_integer(0));
}

std::optional<double> SqliteRecordStore::planned_week_before(double day) {
    return planned_week_near(&KeptStatements::week_before, day);
}

std::optional<double> SqliteRecordStore::planned_week_after(double day) {
    return planned_week_near(&KeptStatements::week_after, day);
}

void SqliteRecordStore::begin_change() {
    require_open();
    if (m_connection.in_transaction())
        m_connection.fail("diary store: a group of changes is open already");
    m_statements->begin.run();
    m_indexes_before_change = m_indexes;
}

void SqliteRecordStore::commit_change() {
    require_open();
    try {
        m_statements->commit.run();
    } catch (const FatalError&) {
        // A commit that failed (disk full) leaves the group open; it must not land later.
        discard_change();
        throw;
    }
    m_indexes_before_change.reset();
}

void SqliteRecordStore::discard_change() {
    if (m_statements == nullptr)
        return;
    if (m_connection.in_transaction())
        m_statements->rollback.run();
    if (m_indexes_before_change)
        m_indexes = std::move(*m_indexes_before_change);
    m_indexes_before_change.reset();
    // The statements on the kept program are made afresh on their next use.
    m_kept.reset();
}

std::string store_integrity_check(const std::string& file_name) {
    SqliteConnection connection(file_name, SqliteAccess::read_only);
    std::string findings;
    {
        SqliteStatement check(connection, "PRAGMA integrity_check");
        while (check.step()) {
            std::string line = check.column_bytes(0);
            if (line != "ok")
                findings += line + "\n";
        }
    }
    SqliteStatement keyless(connection, "SELECT count(*) FROM chain_record c WHERE "
                                        "(SELECT count(*) FROM index_key k WHERE k.ref = c.ref) "
                                        "!= 1");
    if (keyless.step() && keyless.column_integer(0) != 0)
        findings += std::to_string(keyless.column_integer(0)) + " records without one key\n";
    SqliteStatement dangling(connection, "SELECT count(*) FROM index_key k WHERE NOT EXISTS "
                                         "(SELECT 1 FROM chain_record c WHERE c.ref = k.ref)");
    if (dangling.step() && dangling.column_integer(0) != 0)
        findings += std::to_string(dangling.column_integer(0)) + " keys without a record\n";
    return findings.empty() ? "ok" : findings;
}

bool SqliteStoreOpener::store_exists(const std::string& file_name) const {
    struct stat status {};
    return ::lstat(file_name.c_str(), &status) == 0;
}

std::unique_ptr<RecordStore>
SqliteStoreOpener::create_store(const std::string& file_name,
                                const StorePreparation& prepare) const {
    std::string pattern = file_name + ".XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        throw_os_error(errno, file_name);
    TemporaryStoreFile temporary(pattern);
    // What creating the file directly would have given it.
    mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    {
        SqliteConnection building(temporary.name(), SqliteAccess::read_write);
        building.execute("PRAGMA journal_mode = WAL");
        building.execute("PRAGMA synchronous = FULL");
        building.execute("PRAGMA application_id = 1515340875");
        migrate_diary_file(building, diary_schema_steps());
        building.close();
    }
    if (prepare) {
        SqliteRecordStore fresh(temporary.name());
        prepare(fresh);
        // Closing the last connection moves the log into the file and removes it.
        fresh.close();
    }
    sync_file(temporary.name(), O_RDONLY, file_name);
    // A link, unlike a rename, never replaces a file that appeared under the name meanwhile.
    if (::link(temporary.name().c_str(), file_name.c_str()) != 0)
        throw_os_error(errno, file_name);
    sync_file(folder_of(file_name), O_RDONLY | O_DIRECTORY, file_name);
    return open_store(file_name);
}

std::unique_ptr<RecordStore> SqliteStoreOpener::open_store(const std::string& file_name) const {
    return std::make_unique<SqliteRecordStore>(file_name);
}
