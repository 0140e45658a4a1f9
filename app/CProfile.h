// A conversion profile: a named set of encoder option values with the
// engine's output format and the target's extension. The option values are
// kept in option-table order. The static List* operations edit the profiles
// of several selected queue items at once.
//
// Threads: GUI thread only.
#pragma once

#include "app/ArgOptionVal.h"
#include "app/ProfileList.h"

#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>

class CProfile {
public:
    CProfile() = default;
    virtual ~CProfile() = default;
    CProfile(const CProfile&) = delete;
    CProfile& operator=(const CProfile&) = delete;

    // true: the "Name" key; false: the localised display name.
    virtual wxString GetProfileName(bool plain) const = 0;
    // The format in upper case.
    virtual wxString GetProfileShortName() const;
    virtual wxString GetFormatString() const = 0;
    virtual wxString GetDefExt() const = 0;
    virtual std::unique_ptr<CProfile> Clone() const = 0;
    virtual bool IsEqual(const CProfile* other) const;

    virtual bool HasOption(const wxString& name) const;
    // The option value of this name (case-sensitive), or null.
    virtual _ArgOptionVal* GetArgOptionVal(const wxString& name);
    virtual const _ArgOptionVal* GetArgOptionVal(const wxString& name) const;
    virtual wxString GetVal(const wxString& name) const;
    virtual wxString GetDefVal(const wxString& name) const;
    virtual unsigned GetFlags(const wxString& name) const;
    virtual bool HasFlag(const wxString& name, unsigned bits) const;
    // False when the profile lacks the option.
    virtual bool SetVal(const wxString& name, const wxString& value);
    // Appends the option's allowed values to `out`; returns out's count.
    virtual size_t GetListVal(const wxString& name, wxStringLst& out) const;

    // The encoder options as engine arguments: -name "value" for each value
    // that differs from its default, -name for a true switch. Also refreshes
    // the start time, duration, frame size and frame rate (and stores each
    // written value without trailing white space).
    virtual wxString GetOptionString();
    // Each refreshes its value as GetOptionString does and returns it. The
    // two times read only their own options: the queue asks for them for
    // every item at every tick.
    virtual int64_t GetStartTime();   // microseconds
    virtual int64_t GetDuration();    // microseconds; 0 means the whole input
    virtual wxSize GetSize();
    virtual wxSize GetSizeDirect() const { return wxSize(m_width, m_height); }
    virtual double GetFrameRate();

    virtual bool IsSysProfile() const { return true; }
    virtual wxString GetFilename() const { return wxString(); }
    virtual bool Reload() { return true; }
    // No profile refuses a value.
    virtual bool OnOptionValChanged(const wxString& name, const wxString& value);

    // The output base name of the queue item that owns this profile.
    const wxString& GetOutputName() const { return m_outputName; }
    void SetOutputName(const wxString& name) { m_outputName = name; }

    const ArgOptionValArray& GetOptionVals() const { return m_vals; }

    // Zeroes start time, duration, size and frame rate.
    void InitVals();

    // Operations over the profiles of several selected items.
    static bool ListHasOption(const ProfileList& list, const wxString& name);
    static bool ListHasFlag(const ProfileList& list, const wxString& name, unsigned bits, bool all);
    // The value all profiles share, else "".
    static wxString ListGetVal(const ProfileList& list, const wxString& name);
    static bool ListSetVal(const ProfileList& list, const wxString& name, const wxString& value);
    // The first profile's allowed values that every other profile allows too.
    static size_t ListGetListVal(const ProfileList& list, const wxString& name, wxStringLst& out);
    static bool ListGetArrayVal(const ProfileList& list, const wxString& name, wxArrayString& out);

protected:
    void SetOptionVals(ArgOptionValArray vals) { m_vals = std::move(vals); }

private:
    // Stores the value of the start-time or duration option; false for any
    // other option.
    bool TakeTime(const _ArgOptionVal& v);
    // The start time and duration from their options, as the option string
    // takes them.
    void RefreshTimes();

    wxString m_outputName;
    ArgOptionValArray m_vals;
    int64_t m_startTime = 0;
    int64_t m_duration = 0;
    int m_width = 0;
    int m_height = 0;
    double m_frameRate = 0;
};
