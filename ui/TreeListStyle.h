// Style bits of the tree-list control. The control keeps one style word; the
// row area reads these bits as its tree flags (border bits removed), except
// TR_VARIABLE_HEIGHT, which it reads from its own window style.
#pragma once

namespace mvx {

enum TreeListStyle : long {
    TR_HAS_BUTTONS = 0x0001,      // rows with children show an expand button
    TR_PARENT_ONE_CELL = 0x0002,  // a parent row paints only its first shown column
    TR_NO_LINES = 0x0004,         // no connecting lines; leaves start at the column edge
    TR_LINES_AT_ROOT = 0x0008,    // the tree starts 7 pixels into the main column
    TR_TWIST_BUTTONS = 0x0010,    // expand buttons drawn as filled triangles
    TR_MULTIPLE = 0x0020,         // several rows may be selected
    TR_VARIABLE_HEIGHT = 0x0080,  // each row uses its own height
    TR_NO_LEAF_BUTTON_ROOM = 0x0100,  // leaves give no room to a button
    TR_ROW_LINES = 0x0400,        // lines above and below every row
    TR_HIDE_ROOT = 0x0800,        // the root is not shown
    TR_FULL_ROW_HIGHLIGHT = 0x2000,
    TR_VIRTUAL = 0x4000,          // texts come from wxTreeListCtrl::OnGetItemText
    TR_NO_HEADER = 0x8000,        // no header; vertical lines between columns
};

constexpr long kTreeListBorderBits = 0x1F000000;
constexpr long kTreeListScrollBits = static_cast<long>(0xC0000000UL);

// Hit-test flags of HitTest, combinable.
enum TreeListHit : int {
    TLHT_ABOVE = 0x0001,
    TLHT_BELOW = 0x0002,
    TLHT_NOWHERE = 0x0004,
    TLHT_ON_BUTTON = 0x0008,
    TLHT_ON_IMAGE = 0x0010,
    TLHT_ON_INDENT = 0x0020,
    TLHT_ON_LABEL = 0x0040,
    TLHT_ON_RIGHT = 0x0080,
    TLHT_TO_LEFT = 0x0200,
    TLHT_TO_RIGHT = 0x0400,
    TLHT_UPPER_PART = 0x0800,
    TLHT_LOWER_PART = 0x1000,
    TLHT_ON_COLUMN = 0x2000,
};

// FindItem flags.
enum TreeListFind : int {
    TL_FIND_EXPANDED = 0x0001,
    TL_FIND_VISIBLE = 0x0002,
    TL_FIND_SIBLING = 0x0004,
    TL_FIND_PARTIAL = 0x0010,
    TL_FIND_NOCASE = 0x0020,
};

} // namespace mvx
