// Breaks a paragraph into lines that fit a width, the way readers expect in
// any language: at spaces (and the other places the Unicode line-breaking
// rules allow, such as between ideographs) wherever the next word fits;
// only a word longer than the whole line is cut, with a hyphen between two
// letters; and never inside a character made of several code points (a
// letter with combining accents, a flag, an emoji sequence).
//
// Threads: any; the measuring function decides what else applies.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <vector>

namespace mvx {

class LineBreaker {
public:
    // The width of a text in pixels.
    using Measure = std::function<int(const wxString&)>;

    explicit LineBreaker(Measure measure) : m_measure(std::move(measure)) {}

    // The lines of `paragraph` (no line feeds) for lines `width` pixels
    // wide; blanks at a line's end are left out. A width too small for a
    // single character still gives each line one character.
    wxArrayString Break(const wxString& paragraph, int width) const;

private:
    // What the Unicode rules allow before each position (size + 1 entries).
    struct Boundaries {
        std::vector<bool> lineBreak;  // a line may start here
        std::vector<bool> character;  // a character starts here
    };
    static Boundaries FindBoundaries(const wxString& text);
    size_t CutLongWord(const wxString& text, const Boundaries& b, size_t start, size_t end, int width,
                       wxString& line) const;
    int Width(const wxString& text) const { return m_measure(text); }

    Measure m_measure;
};

} // namespace mvx
