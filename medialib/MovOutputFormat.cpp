/*
 * Holds the eight formats in a static table and exposes them through a registry that movenc_init
 * fills once. FindMovOutputFormat searches the registry, so it finds nothing before movenc_init.
 * MovModeFromName searches the table directly and works at any time.
 */
#include "medialib/MovOutputFormat.h"

#include <mutex>

namespace mvx {
namespace {

const MovOutputFormat kFormats[] = {
    {"mov", "mov format", nullptr, "mov", AV_CODEC_ID_AAC, AV_CODEC_ID_MPEG4, MODE_MOV},
    {"3gp", "3gp format", nullptr, "3gp", AV_CODEC_ID_AMR_NB, AV_CODEC_ID_H263, MODE_3GP},
    {"mp4", "mp4 format", "application/mp4", "mp4,m4a", AV_CODEC_ID_AAC, AV_CODEC_ID_MPEG4, MODE_MP4},
    {"psp", "psp mp4 format", nullptr, "mp4,psp", AV_CODEC_ID_AAC, AV_CODEC_ID_MPEG4, MODE_PSP},
    {"3g2", "3gp2 format", nullptr, "3g2", AV_CODEC_ID_AMR_NB, AV_CODEC_ID_H263, MODE_3G2},
    {"kddi", "kddi 3gp2 format", nullptr, "3g2", AV_CODEC_ID_AMR_NB, AV_CODEC_ID_MPEG4, MODE_KDDI},
    {"docomo", "docomo 3gp format", nullptr, "3gp", AV_CODEC_ID_AMR_NB, AV_CODEC_ID_MPEG4, MODE_DOCOMO},
    {"ipod", "iPod MP4 format", nullptr, "m4v,mp4,m4a", AV_CODEC_ID_AAC, AV_CODEC_ID_H264, MODE_IPOD},
};

// A function-local static built on first use, so it exists whenever any caller reaches it.
std::vector<const MovOutputFormat*>& Registry()
{
    static std::vector<const MovOutputFormat*> list;
    return list;
}

} // namespace

int movenc_init()
{
    static std::once_flag once;
    // call_once makes concurrent first calls register the table only once. The stored pointers
    // stay valid because the table is static.
    std::call_once(once, [] {
        for (const MovOutputFormat& f : kFormats)
            Registry().push_back(&f);
    });
    return 0;
}

const std::vector<const MovOutputFormat*>& MovOutputFormats()
{
    return Registry();
}

const MovOutputFormat* FindMovOutputFormat(const std::string& name)
{
    for (const MovOutputFormat* f : Registry())
        if (name == f->name)
            return f;
    return nullptr;
}

int MovModeFromName(const std::string& name)
{
    for (const MovOutputFormat& f : kFormats)
        if (name == f.name)
            return f.mode;
    return MODE_MP4;
}

} // namespace mvx
