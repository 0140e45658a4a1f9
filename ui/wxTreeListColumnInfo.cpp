/*
 * Defines the one shared default column that stands for any column index that does not exist.
 */
#include "ui/wxTreeListColumnInfo.h"

namespace mvx {

const wxTreeListColumnInfo wxInvalidTreeListColumnInfo;

} // namespace mvx
