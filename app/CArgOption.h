// The encoder option table: every option a conversion profile may carry, as
// the engine takes it on its command line, with its flags, the language ids
// of its caption and comment, its default and its allowed values.
//
// Constant data; safe to read from any thread (the title and comment lookups
// go through the language tables, which belong to the GUI thread).
#pragma once

#include <wx/string.h>

// Flag bits of an option row.
enum : unsigned {
    ARGOPT_SWITCH = 0x1,            // no value: written as "-name" when true/yes
    ARGOPT_HIDDEN = 0x1000,         // not shown in the property grid (unless 0x4000/0x8000/0x10000)
    ARGOPT_VIDEO = 0x2000,          // grid category: video
    ARGOPT_AUDIO = 0x4000,          // grid category: audio
    ARGOPT_GENERAL = 0x8000,        // grid category: the first one
    ARGOPT_TAG = 0x10000,           // grid category: tags
    ARGOPT_READONLY = 0x100000,     // set only by a profile file on its own copy
    ARGOPT_CHOICE = 0x200000,       // edited by choosing from the allowed values
    ARGOPT_CUSTOM = 0x400000,       // allowed values plus a custom entry
    ARGOPT_NOT_WRITTEN = 0x10000000,// never written into the engine arguments
    ARGOPT_CASE_SENSITIVE = 0x20000000,  // compared and written as typed
};

// Most allowed values one option (or one profile entry) can carry.
constexpr int ARGOPT_MAX_VALUES = 200;

// One row of the table.
struct _ArgOption {
    const char* name;           // option name without the leading '-'
    unsigned flags;
    int title;                  // string-table id of the caption
    int comment;                // string-table id of the comment (0: none)
    const char* defval;         // default value, null when there is none
    const char* const* values;  // allowed values, ending at the first null
};

// The table: 137 rows followed by an end row whose name is null.
extern const _ArgOption arg_opt[];
constexpr int ARGOPT_COUNT = 137;

class CArgOption {
public:
    CArgOption() = delete;

    // The row named exactly `name` (case-sensitive), or null.
    static const _ArgOption* GetArgOption(const wxString& name);
    // The row at `index`, or null past the last row.
    static const _ArgOption* GetArgOption(int index);
    // The row's name; "" for the end row and beyond.
    static wxString GetOptionName(int index);
    // The default value; "" for an unknown name or a row without default.
    static wxString GetOptionDefVal(const wxString& name);
    // True when the row exists and shares at least one bit with `bits`.
    static bool HasFlag(const wxString& name, unsigned bits);
    // The row's allowed values (ending at the first null), or null for an
    // unknown name.
    static const char* const* GetListVal(const wxString& name);
    // The language texts of the row's caption and comment; "" when unknown.
    static wxString GetOptionTitle(const wxString& name);
    static wxString GetOptionComments(const wxString& name);
    // The row's index, or -1.
    static int GetOptionID(const wxString& name);
};
