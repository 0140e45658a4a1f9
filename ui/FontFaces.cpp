/*
 * Asks fontconfig for its best match to a light-weight request and reads back the weight of the
 * face it found. LightOrNormal sets the font's weight from that answer.
 */
#include "ui/FontFaces.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace mvx {

namespace {

struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

} // namespace

bool HasTrueLightFace(const wxString& family)
{
    if (!FcInit())
        return false;
    Pattern wanted(FcPatternCreate());
    if (!wanted)
        return false;
    if (!family.empty())
        FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.utf8_str().data()));
    FcPatternAddInteger(wanted.get(), FC_WEIGHT, FC_WEIGHT_LIGHT);
    // The config and default substitutions complete the pattern before FcFontMatch. An empty
    // family leaves the family unset, so the default family is matched.
    FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    Pattern found(FcFontMatch(nullptr, wanted.get(), &result));
    int weight = 0;
    if (!found || FcPatternGetInteger(found.get(), FC_WEIGHT, 0, &weight) != FcResultMatch)
        return false;
    // A matcher that falls back to a regular face reports a weight at or above book, so the answer
    // is false.
    return weight > FC_WEIGHT_EXTRALIGHT && weight < FC_WEIGHT_BOOK;
}

wxFont LightOrNormal(wxFont font)
{
    font.SetWeight(HasTrueLightFace(font.GetFaceName()) ? wxFONTWEIGHT_LIGHT : wxFONTWEIGHT_NORMAL);
    return font;
}

} // namespace mvx
