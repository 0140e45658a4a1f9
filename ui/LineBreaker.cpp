#include "ui/LineBreaker.h"

#include <pango/pango.h>

#include <wx/wxcrt.h>

#include <memory>

namespace mvx {

namespace {

// A letter in any script, whatever the process's locale.
bool IsLetter(wxUniChar c)
{
    return g_unichar_isalpha(static_cast<gunichar>(c.GetValue()));
}

// Blanks at the end of a line are not drawn and take no room.
wxString WithoutTrailingBlanks(const wxString& text)
{
    wxString line = text;
    line.Trim(true);
    return line;
}

} // namespace

LineBreaker::Boundaries LineBreaker::FindBoundaries(const wxString& text)
{
    const size_t n = text.length();
    Boundaries b;
    b.lineBreak.assign(n + 1, false);
    b.character.assign(n + 1, true);
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const glong chars = g_utf8_strlen(utf8.data(), static_cast<gssize>(utf8.length()));
    if (static_cast<size_t>(chars) != n) {
        // Not one code point per string position (cannot happen with
        // 32-bit characters): every position is a character, breaks at blanks.
        for (size_t i = 1; i < n; ++i)
            b.lineBreak[i] = wxIsspace(text[i - 1]) && !wxIsspace(text[i]);
        return b;
    }
    std::unique_ptr<PangoLogAttr[]> attrs(new PangoLogAttr[n + 1]);
    pango_get_log_attrs(utf8.data(), static_cast<int>(utf8.length()), -1, pango_language_get_default(),
                        attrs.get(), static_cast<int>(n + 1));
    for (size_t i = 0; i <= n; ++i) {
        b.lineBreak[i] = attrs[i].is_line_break;
        b.character[i] = attrs[i].is_cursor_position;
    }
    return b;
}

size_t LineBreaker::CutLongWord(const wxString& text, const Boundaries& b, size_t start, size_t end, int width,
                                wxString& line) const
{
    // The most whole characters that fit with the hyphen; at least one.
    size_t cut = start + 1;
    while (cut < end && !b.character[cut])
        ++cut;
    for (size_t next = cut + 1; next < end; ++next) {
        if (!b.character[next])
            continue;
        const bool hyphen = IsLetter(text[next - 1]) && IsLetter(text[next]);
        if (Width(text.Mid(start, next - start) + (hyphen ? wxT("-") : wxT(""))) > width)
            break;
        cut = next;
    }
    const bool hyphen = cut < text.length() && IsLetter(text[cut - 1]) && IsLetter(text[cut]);
    line = text.Mid(start, cut - start) + (hyphen ? wxT("-") : wxT(""));
    return cut;
}

wxArrayString LineBreaker::Break(const wxString& paragraph, int width) const
{
    wxArrayString lines;
    const size_t n = paragraph.length();
    if (n == 0) {
        lines.Add(wxEmptyString);
        return lines;
    }
    const Boundaries b = FindBoundaries(paragraph);
    size_t start = 0;
    while (start < n) {
        // The last break after which the line still fits.
        size_t fits = start;
        for (size_t end = start + 1; end <= n; ++end) {
            if (end < n && !b.lineBreak[end])
                continue;
            if (Width(WithoutTrailingBlanks(paragraph.Mid(start, end - start))) > width)
                break;
            fits = end;
        }
        wxString line;
        if (fits > start) {
            line = WithoutTrailingBlanks(paragraph.Mid(start, fits - start));
            start = fits;
        } else {
            // The first word alone is wider than the line: it is cut.
            size_t wordEnd = start + 1;
            while (wordEnd < n && !b.lineBreak[wordEnd])
                ++wordEnd;
            start = CutLongWord(paragraph, b, start, wordEnd, width, line);
        }
        lines.Add(line);
    }
    return lines;
}

} // namespace mvx
