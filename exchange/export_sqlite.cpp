// export NAME --sqlite FILE: one table named after the program, a column
// per field, the record number as the rowid, written in one transaction.
// Names reach the SQL text only as quoted identifiers, values only bound.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "design/shown.h"
#include "exchange/cp437.h"
#include "exchange/data_lock.h"
#include "exchange/exchange.h"
#include "exchange/export_target.h"
#include "exchange/records.h"
#include "exchange/values.h"

namespace t6 {
namespace {

// A quote inside the name is doubled, so A"B becomes "A""B" and cannot end the identifier early.
std::string quoted_identifier(std::string_view name) {
    std::string q = "\"";
    for (char c : name) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

// Char and String fields both fall through to TEXT. The choice has to agree with the bind calls in
// export_sqlite, which switch on the same kinds.
const char* column_type(FieldKind k) {
    switch (k) {
        case FieldKind::Integer: return "INTEGER";
        case FieldKind::Real: return "REAL";
        default: return "TEXT";
    }
}

// Owns the connection, the prepared insert and the unfinished transaction. An exception that
// leaves export_sqlite before `committed` is set makes the destructor undo the export.
struct Database {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    std::string file;
    bool created = false;   // the file is ours to remove on failure
    bool committed = false;

    // The message is built while the connection is still open, because sqlite3_errmsg reads it
    // from there. A null handle after an open means SQLite could not allocate one, hence "out of
    // memory".
    [[noreturn]] void fail(const std::string& what) {
        data_error(shown(file) + ": " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
    }
    void exec(const std::string& sql, const char* what) {
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(what);
    }
    // The order matters: sqlite3_close refuses a connection that still has an unfinalized
    // statement, and the files are removed only once SQLite has let go of them. The result of
    // ROLLBACK is ignored, as there may be no transaction yet when the open or the BEGIN failed.
    ~Database() {
        if (insert) sqlite3_finalize(insert);
        if (db && !committed) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (db) sqlite3_close(db);
        if (created && !committed) {
            ::unlink(file.c_str());
            ::unlink((file + "-journal").c_str());
        }
    }
};

// A name for the rowid that no field takes.
std::string rowid_name(const RecordLayout& layout) {
    // SQLite knows the record number by these three names, but a column of the same name hides
    // that one. Case is ignored as SQLite ignores it: with a field RowId, the insert uses oid.
    for (const char* candidate : {"rowid", "oid", "_rowid_"}) {
        bool taken = false;
        for (const FieldLayout& f : layout.fields) taken = taken || same_ignoring_case(f.name, candidate);
        if (!taken) return candidate;
    }
    data_error("fields named rowid, oid and _rowid_ leave no name for the record number in SQLite");
}

}  // namespace

int export_sqlite(const ExportOptions& o, std::FILE* out, std::FILE* err) {
    const DataDesign dd = open_design(o.name);
    // Comes before the database is opened, since opening can already create the file.
    refuse_design_file_as_output(dd, o.file);
    DataLock lock;  // read beside the data-entry programs, never under a rewrite
    take_data_lock(lock, dd.program + ".DAT", dd.data_name, Hold::shared);
    Database db;
    db.file = existing_name(o.file);
    struct stat st;
    // Has to be asked before the open, which creates a missing file. A database that was there
    // before is never unlinked on failure, only rolled back, so its other tables survive.
    db.created = stat(db.file.c_str(), &st) != 0;
    if (sqlite3_open_v2(db.file.c_str(), &db.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        db.fail("cannot open");
    sqlite3_extended_result_codes(db.db, 1);
    // IMMEDIATE takes the write lock now, so another writer is met here and not after work has
    // been done. The drop, the create and the rows share this transaction: if a record fails, the
    // old table is still there.
    db.exec("BEGIN IMMEDIATE", "cannot start writing");

    std::string program;
    append_utf8(program, dd.program);
    const std::string table = quoted_identifier(program);
    std::string create = "CREATE TABLE " + table + " (";
    // Parameter 1 is the record number and the fields follow in layout order. For a program P with
    // fields A and B the text becomes INSERT INTO "P" (rowid, "A", "B") VALUES (?, ?, ?).
    std::string insert = "INSERT INTO " + table + " (" + rowid_name(dd.layout);
    for (std::size_t i = 0; i < dd.layout.fields.size(); ++i) {
        const FieldLayout& f = dd.layout.fields[i];
        std::string column;
        append_utf8(column, f.name);
        create += (i ? ", " : "") + quoted_identifier(column) + " " + column_type(f.kind);
        insert += ", " + quoted_identifier(column);
    }
    create += ")";
    insert += ") VALUES (?";
    for (std::size_t i = 0; i < dd.layout.fields.size(); ++i) insert += ", ?";
    insert += ")";
    db.exec("DROP TABLE IF EXISTS " + table, "cannot replace the table");
    db.exec(create, "cannot create the table");
    if (sqlite3_prepare_v2(db.db, insert.c_str(), -1, &db.insert, nullptr) != SQLITE_OK)
        db.fail("cannot prepare the rows");

    // One string per field, living outside the callback: SQLITE_STATIC makes SQLite keep the
    // pointer instead of copying, so each text must stay unchanged until the step has run. A
    // single shared string would be overwritten by the next text field.
    std::vector<std::string> texts(dd.layout.fields.size());
    const WalkResult w = walk_records(dd, o.lenient, [&](long long number, const char* rec) {
        sqlite3_bind_int64(db.insert, 1, number);
        for (std::size_t i = 0; i < dd.layout.fields.size(); ++i) {
            const FieldLayout& f = dd.layout.fields[i];
            // SQLite counts parameters from 1 and the first is the record number, so field 0 binds
            // at 2.
            const int at = static_cast<int>(i) + 2;
            switch (f.kind) {
                case FieldKind::Integer: sqlite3_bind_int(db.insert, at, integer_value(rec, f)); break;
                case FieldKind::Real: sqlite3_bind_double(db.insert, at, real_value(rec, f)); break;
                default:
                    texts[i].clear();
                    append_value(texts[i], rec, f);
                    sqlite3_bind_text(db.insert, at, texts[i].data(), static_cast<int>(texts[i].size()),
                                      SQLITE_STATIC);
            }
        }
        if (sqlite3_step(db.insert) != SQLITE_DONE) db.fail("cannot write record " + std::to_string(number));
        // Makes the statement ready to run again. Old bindings outlast a reset, but the next
        // record binds every parameter anew.
        sqlite3_reset(db.insert);
    }, &lock);
    db.exec("COMMIT", "cannot finish writing");
    // Set only after COMMIT succeeded; a failed one throws before this, and the destructor then
    // rolls back.
    db.committed = true;
    report_left_out(w, dd, err);
    std::fprintf(out, "%lld record%s of %s written to table %s of %s\n", w.exported, w.exported == 1 ? "" : "s",
                 dd.data_name.c_str(), dd.program.c_str(), shown(db.file).c_str());
    return 0;
}

}  // namespace t6
