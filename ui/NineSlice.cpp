#include "ui/NineSlice.h"

#include <wx/dcmemory.h>

#include <vector>

namespace mvx {

namespace {

// Copies rectangles of one picture onto a device context, honouring the
// picture's mask; empty or negative pieces are skipped.
class PieceCopier {
public:
    PieceCopier(wxDC& dc, const wxBitmap& picture) : m_dc(dc) { m_src.SelectObjectAsSource(picture); }
    ~PieceCopier() { m_src.SelectObject(wxNullBitmap); }

    void Copy(int dstX, int dstY, int srcX, int srcY, int width, int height)
    {
        if (width <= 0 || height <= 0)
            return;
        m_dc.Blit(dstX, dstY, width, height, &m_src, srcX, srcY, wxCOPY, true);
    }
    wxMemoryDC& Source() { return m_src; }

private:
    wxDC& m_dc;
    wxMemoryDC m_src;
};

// The positions start, start + step, ... while below limit; `stop` gets the
// first position that failed the test. A step of 0 or less yields no
// positions (and stop = start), so a picture without a centre cannot hang.
std::vector<int> Steps(int start, int step, int limit, int* stop)
{
    std::vector<int> positions;
    int pos = start;
    if (step > 0) {
        for (; pos < limit; pos += step)
            positions.push_back(pos);
    }
    *stop = pos;
    return positions;
}

// Fills the whole area with the picture's centre (cx, cy, cw x ch), through a
// strip cw wide and as high as the area.
void Prefill(wxDC& dc, const wxBitmap& picture, const wxSize& area, int c, int cw, int ch)
{
    if (cw <= 0 || ch <= 0 || area.x <= 0 || area.y <= 0)
        return;
    wxBitmap strip(cw, area.y);
    {
        wxMemoryDC stripDc(strip);
        PieceCopier copier(stripDc, picture);
        for (int y = 0; y < area.y; y += ch)
            copier.Copy(0, y, c, c, cw, ch);
        stripDc.SelectObject(wxNullBitmap);
    }
    wxMemoryDC stripSrc;
    stripSrc.SelectObjectAsSource(strip);
    for (int x = 0; x < area.x; x += cw)
        dc.Blit(x, 0, cw, area.y, &stripSrc, 0, 0, wxCOPY, false);
    stripSrc.SelectObject(wxNullBitmap);
}

void Corners(PieceCopier& copy, int w, int h, int W, int H, int c)
{
    copy.Copy(0, 0, 0, 0, c, c);
    copy.Copy(W - c, 0, w - c, 0, c, c);
    copy.Copy(0, H - c, 0, h - c, c, c);
    copy.Copy(W - c, H - c, w - c, h - c, c, c);
}

// Where the edge and centre pieces of one painting go: whole pieces of
// sw x sh at xs x ys, then remainders of lastW and lastH at xe and ye.
struct Grid {
    int sw = 0, sh = 0;
    std::vector<int> xs, ys;
    int xe = 0, ye = 0;
    int lastW = 0, lastH = 0;
};

// The pieces stop where the far corner begins, so the last row and column are
// never larger than one piece.
Grid MakeGrid(int w, int h, int W, int H, int c, int sw, int sh)
{
    Grid g;
    g.sw = sw;
    g.sh = sh;
    g.xs = Steps(c, sw, W + c - w, &g.xe);
    g.ys = Steps(c, sh, H + c - h, &g.ye);
    g.lastW = sw > 0 ? W - c - g.xe : 0;
    g.lastH = sh > 0 ? H - c - g.ye : 0;
    return g;
}

void Edges(PieceCopier& copy, const Grid& g, int w, int h, int W, int H, int c)
{
    for (int x : g.xs) {
        copy.Copy(x, 0, c, 0, g.sw, c);
        copy.Copy(x, H - c, c, h - c, g.sw, c);
    }
    copy.Copy(g.xe, 0, c, 0, g.lastW, c);
    copy.Copy(g.xe, H - c, c, h - c, g.lastW, c);
    for (int y : g.ys) {
        copy.Copy(0, y, 0, c, c, g.sh);
        copy.Copy(W - c, y, w - c, c, c, g.sh);
    }
    copy.Copy(0, g.ye, 0, c, c, g.lastH);
    copy.Copy(W - c, g.ye, w - c, c, c, g.lastH);
}

// The centre pieces of the last row, the last column and the final block.
void Remainders(PieceCopier& copy, const Grid& g, int c)
{
    for (int x : g.xs)
        copy.Copy(x, g.ye, c, c, g.sw, g.lastH);
    for (int y : g.ys)
        copy.Copy(g.xe, y, c, c, g.lastW, g.sh);
    copy.Copy(g.xe, g.ye, c, c, g.lastW, g.lastH);
}

} // namespace

void PaintNineSlice(wxDC& dc, const wxBitmap& picture, const wxSize& area, int c)
{
    if (!picture.IsOk() || c < 0)
        return;
    const int w = picture.GetWidth(), h = picture.GetHeight();
    const Grid g = MakeGrid(w, h, area.x, area.y, c, w - 2 * c, h - 2 * c);
    PieceCopier copy(dc, picture);
    Corners(copy, w, h, area.x, area.y, c);
    Edges(copy, g, w, h, area.x, area.y, c);
    for (int x : g.xs)
        for (int y : g.ys)
            copy.Copy(x, y, c, c, g.sw, g.sh);
    Remainders(copy, g, c);
}

void PaintNineSliceStrip(wxDC& dc, const wxBitmap& picture, const wxSize& area, int c)
{
    if (!picture.IsOk() || c < 0)
        return;
    const int w = picture.GetWidth(), h = picture.GetHeight();
    Prefill(dc, picture, area, c, w - 2 * c, h - 2 * c);
    // Edge pieces are ten pixels shorter than the picture, whatever the corner.
    const Grid g = MakeGrid(w, h, area.x, area.y, c, w - 10, h - 10);
    PieceCopier copy(dc, picture);
    Corners(copy, w, h, area.x, area.y, c);
    Edges(copy, g, w, h, area.x, area.y, c);
    Remainders(copy, g, c);
}

void PaintNineSliceFramed(wxDC& dc, const wxBitmap& picture, const wxSize& area, int c)
{
    if (!picture.IsOk() || c < 0)
        return;
    const int w = picture.GetWidth(), h = picture.GetHeight();
    const int W = area.x, H = area.y;
    const int tw = w - 2 * c, th = h - 2 * c;
    Prefill(dc, picture, area, c, tw, th);

    PieceCopier copy(dc, picture);
    int stop = 0;
    for (int x : Steps(c, tw, W, &stop)) {
        copy.Copy(x, 0, c, 0, tw, c);
        copy.Copy(x, H - c, c, h - c, tw, c);
    }
    for (int y : Steps(c, th, H, &stop)) {
        copy.Copy(0, y, 0, c, c, th);
        copy.Copy(W - c, y, w - c, c, c, th);
    }
    Corners(copy, w, h, W, H, c);
}

} // namespace mvx
