// The layout record beside NAME.DAT (NAME.LAY): which record layout the
// data file is in, as the generated programs keep it (the support
// library's typedfile_layout.inc holds the same rules). One line:
//   tolvan6 layout <shape> <names> <record size>
//   tolvan6 layout <new shape> <names> <size> from <old shape> <names> <size> unless <dev> <inode>
// the second written by a conversion before it replaces the data file: the
// old layout while the data file is still that file, else the new one.
// The shape decides whether the records can be read; names that differ
// alone (a field renamed) do not keep a file from the programs.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "design/model.h"
#include "exchange/layout.h"

namespace t6 {

// A record layout: FNV-1a over "TYPE@offset+size;" for each field and
// "=size" (its shape), and over "NAME;" for each field; the record size.
struct LayoutPrint {
    std::uint64_t shape = 0, names = 0;
    long long size = 0;
    bool operator==(const LayoutPrint&) const = default;
    bool same_shape(const LayoutPrint& o) const { return shape == o.shape && size == o.size; }
};
LayoutPrint layout_fingerprint(const Design& d, const RecordLayout& layout);

// NAME.LAY for NAME.DAT (any case of .DAT), else the name and .LAY.
std::string layout_record_name(const std::string& data_name);

struct LayoutFound {
    enum State { none, known, refused, unreadable } state = none;
    LayoutPrint layout;
    bool pending = false;  // in its second form
    std::string why;       // refused, unreadable
};

// The record of the data file `data` (its stat) as the programs read it:
// used only when it is a regular file, no link, and no one may have
// written it who may not write the data file.
LayoutFound read_layout_record(const std::string& record_name, const struct stat& data);

std::string layout_line(const LayoutPrint& layout);
// The second form, for a data file `data` about to be replaced by one in
// the new layout.
std::string pending_layout_line(const LayoutPrint& new_layout, const LayoutPrint& old_layout, const struct stat& data);
// Written through the file layer's replacement; a DataError on failure.
void write_layout_record(const std::string& record_name, const std::string& line);

}  // namespace t6

namespace t6 {

struct DataDesign;

// What NAME.DAT's layout record says, and whether that is the design's.
struct DataLayout {
    std::string record_name;
    LayoutFound found;
    LayoutPrint design;
    bool usable() const {
        return found.state == LayoutFound::none || (found.state == LayoutFound::known && found.layout.same_shape(design));
    }
    bool exact() const { return found.state == LayoutFound::known && found.layout == design; }
};
DataLayout data_layout(const DataDesign& dd);
// "Layout: ..." for check, or "" without a record.
std::string layout_report(const DataLayout& l);
// A DataError unless the records can be read as the design's; `doing`,
// when given, ends the message ("nothing exported").
void require_design_layout(const DataDesign& dd, const std::string& doing);

}  // namespace t6
