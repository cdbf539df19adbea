// export NAME [--csv FILE]: a header row of the field names, then one row
// per record in file order.
#include <cerrno>

#include "design/shown.h"

#include "exchange/cp437.h"
#include "exchange/csv.h"
#include "exchange/data_lock.h"
#include "exchange/exchange.h"
#include "exchange/export_target.h"
#include "exchange/records.h"
#include "exchange/values.h"

namespace t6 {
namespace {

// Where the rows go: a file written whole, or standard output.
struct CsvSink {
    AtomicOut file;
    // Decides the target: when null, rows go to the file, which must have been opened with
    // open_atomic.
    std::FILE* stream = nullptr;
    std::string buffer;

    void flush() {
        if (stream) {
            // An empty buffer is skipped for a stream; a short count from fwrite means the write
            // failed.
            if (!buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), stream) != buffer.size())
                file_error("cannot write", "the output", errno ? errno : EIO);
        } else {
            file.write(buffer);
        }
        buffer.clear();
    }
    void end_row() {
        buffer += "\r\n";
        // Checked at row ends, so the buffer may pass 1 MiB by part of a row, and a flush hands on
        // whole rows.
        if (buffer.size() >= (1 << 20)) flush();
    }
};

}  // namespace

int export_csv(const ExportOptions& o, std::FILE* out, std::FILE* err) {
    const DataDesign dd = open_design(o.name);
    if (!o.file.empty()) refuse_design_file_as_output(dd, o.file);
    DataLock lock;  // read beside the data-entry programs, never under a rewrite
    take_data_lock(lock, dd.program + ".DAT", dd.data_name, Hold::shared);
    CsvSink sink;
    if (o.file.empty()) sink.stream = out;
    else open_atomic(sink.file, existing_name(o.file));

    // The CSV of a decimal-comma spreadsheet has ';' between its values.
    const char decimal_point = o.separator == ';' ? ',' : '.';
    std::string value;
    for (std::size_t i = 0; i < dd.layout.fields.size(); ++i) {
        if (i) sink.buffer += o.separator;
        value.clear();
        append_utf8(value, dd.layout.fields[i].name);
        append_csv_field(sink.buffer, value, o.separator);
    }
    sink.end_row();
    const WalkResult w = walk_records(dd, o.lenient, [&](long long, const char* rec) {
        for (std::size_t i = 0; i < dd.layout.fields.size(); ++i) {
            if (i) sink.buffer += o.separator;
            value.clear();
            append_value(value, rec, dd.layout.fields[i], decimal_point);
            // An empty line would be no row at all for import.
            if (value.empty() && dd.layout.fields.size() == 1) sink.buffer += "\"\"";
            else append_csv_field(sink.buffer, value, o.separator);
        }
        sink.end_row();
    }, &lock);
    sink.flush();
    if (sink.stream) {
        if (std::fflush(sink.stream) != 0) file_error("cannot write", "the output", errno ? errno : EIO);
    } else {
        sink.file.commit();
    }
    report_left_out(w, dd, err);
    if (!dd.data_exists) std::fprintf(err, "There is no %s yet: only the header row was written.\n", dd.data_name.c_str());
    if (!o.file.empty())
        std::fprintf(out, "%lld record%s of %s written to %s\n", w.exported, w.exported == 1 ? "" : "s",
                     dd.data_name.c_str(), shown(sink.file.name).c_str());
    return 0;
}

}  // namespace t6
