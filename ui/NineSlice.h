// Paints a skin picture over an area by corners, edges and a tiled centre, so
// one small picture frames a panel of any size. Pieces that would come out
// empty or negative (an area smaller than the picture's corners, a picture
// with no centre) are skipped rather than drawn, so every size is safe.
//
// Threads: any thread that owns the device context (in practice the GUI
// thread's paint handlers).
#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>

namespace mvx {

// Standard form: the four c x c corners, the edges tiled by the picture's
// edge strips, the interior tiled by its centre. With c = 0 this tiles the
// picture from the top-left corner.
void PaintNineSlice(wxDC& dc, const wxBitmap& picture, const wxSize& area, int corner);

// Strip form: the whole area is first prefilled with the picture's centre;
// edge pieces are 10 pixels shorter than the picture.
void PaintNineSliceStrip(wxDC& dc, const wxBitmap& picture, const wxSize& area, int corner);

// Framed form (player panels): prefilled with the centre, the edges tiled by
// whole edge strips cut at the area's border, and the corners drawn last.
void PaintNineSliceFramed(wxDC& dc, const wxBitmap& picture, const wxSize& area, int corner);

} // namespace mvx
