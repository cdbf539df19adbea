// check NAME: whether NAME.DAT is a whole number of records of this design,
// every String length byte within its field, every real a number, the
// records in key order, the layout its layout record gives.
#include "design/design_check.h"
#include "design/shown.h"
#include "exchange/data_file.h"
#include "exchange/data_lock.h"
#include "exchange/exchange.h"
#include "exchange/layout_record.h"
#include "exchange/records.h"

namespace t6 {
// Reads the data file once, block by block, and reports how well it matches the design. Each
// record has its fields tested for fit and its key compared with that of the record before, kept
// in `previous`. Left-over bytes and bad length bytes decide the result; wrong key order is
// reported but does not change it.
constexpr int listed_at_most = 5;

int check_data(const std::string& name, std::FILE* out) {
    const DataDesign dd = open_design(name);
    if (!dd.data_exists) data_error("there is no " + shown(dd.data_name) + " in this folder");
    DataLock lock;  // read beside the data-entry programs, never under a rewrite
    take_data_lock(lock, dd.program + ".DAT", dd.data_name, Hold::shared);
    RecordReader r;
    open_records(r, dd.data_name, dd.layout.size);
    read_held(r, lock);
    const FieldLayout& key = dd.layout.fields[dd.layout.key];

    // Records with a String length byte too large, and with a real that is
    // no number: how many, and the first few.
    struct Faults {
        long long count = 0;
        std::vector<std::string> listed;
    } faults[2];
    KeyOrder order(key, dd.layout.size);
    while (r.next()) {
        for (std::size_t i = 0; i < r.in_block; ++i) {
            const char* rec = r.record(i);
            const long long number = r.first + static_cast<long long>(i);
            bool counted[2] = {false, false};
            for (const FieldLayout& f : dd.layout.fields) {
                if (field_fits(rec, f)) continue;
                const int k = f.kind == FieldKind::Real;
                if (!counted[k]) ++faults[k].count;
                counted[k] = true;
                if (static_cast<int>(faults[k].listed.size()) < listed_at_most)
                    faults[k].listed.push_back(bad_record_text(number, rec, f));
            }
            order.see(number, rec);
        }
    }

    std::fprintf(out, "%s, as %s describes it\n", dd.data_name.c_str(), dd.var_name.c_str());
    std::fprintf(out, "Record size: %zu bytes\n", dd.layout.size);
    std::fprintf(out, "Records: %lld\n", r.records());
    if (r.leftover)
        std::fprintf(out, "Left over: %zu byte%s after the last whole record\n", r.leftover,
                     r.leftover == 1 ? "" : "s");
    const DataLayout layout = data_layout(dd);
    if (const std::string said = layout_report(layout); !said.empty()) std::fprintf(out, "%s\n", said.c_str());
    const char* headings[2] = {"String length bytes too large", "Reals that are not numbers (NaN, infinity)"};
    for (int k = 0; k < 2; ++k) {
        if (!faults[k].count) continue;
        std::fprintf(out, "%s: %lld record%s\n", headings[k], faults[k].count, faults[k].count == 1 ? "" : "s");
        for (const std::string& b : faults[k].listed) std::fprintf(out, "  %s\n", b.c_str());
    }
    // Where the written program's entry screen would wrap.
    for (int i = 1; i <= fields_in(dd.design); ++i)
        if (const std::string fault = entry_screen_fault(dd.design, i); !fault.empty())
            std::fprintf(out, "Screen: %s; move it with the field editor's Change\n", fault.c_str());
    if (order.unordered)
        std::fprintf(out, "Out of key order (%s): %lld record%s, the first is record %lld; the sort program %ss sorts them\n",
                     key.name.c_str(), order.unordered, order.unordered == 1 ? "" : "s", order.first_unordered,
                     dd.program.c_str());
    const bool fits = r.leftover == 0 && faults[0].count == 0 && faults[1].count == 0 && layout.usable();
    if (fits) std::fprintf(out, "The file fits the design.\n");
    else if (!layout.usable())
        std::fprintf(out, "The file does not fit the design: the programs take it only in the layout its layout record gives.\n");
    else if (r.leftover == 0 && faults[0].count == 0)
        std::fprintf(out, "The file does not fit the design: a real that is not a number is no value the programs can enter, sort or export.\n");
    else
        std::fprintf(out, "The file does not fit the design: was it written for another layout? The conversion program carries records over to a changed design.\n");
    return fits ? 0 : 1;
}

}  // namespace t6
