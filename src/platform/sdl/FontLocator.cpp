/*
 * Asks fontconfig for one font file per script and fills the gaps. Find() matches both faces
 * against one loaded configuration, and Match() loads its own for a single question; both release
 * it before returning. When only one face is found it serves for both, so the two paths are either
 * both set or both empty.
 */
#include "platform/sdl/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>

#include "engine/Log.h"

namespace {
// A private fontconfig set-up, released when done, so the process keeps no fontconfig state.
std::string MatchIn(FcConfig* config, const std::string& family, const std::string& language) {
    if (!config) return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(language.c_str()));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Applies the user's and system's rules, then the defaults; fontconfig expects both before a
    // match.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // The match is the closest font installed, which may be another family that lacks the
    // language. Hence the coverage check below, which accepts the same language with a different
    // territory.
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string file;
    if (match) {
        FcChar8* path = nullptr;
        FcLangSet* covered = nullptr;
        bool coversLanguage = FcPatternGetLangSet(match, FC_LANG, 0, &covered) == FcResultMatch &&
                              FcLangSetHasLang(covered, reinterpret_cast<const FcChar8*>(language.c_str())) !=
                                  FcLangDifferentLang;
        // The path belongs to the match, so it is copied before the match is destroyed.
        if (coversLanguage && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcLangSetDestroy(langs);
    FcPatternDestroy(pattern);
    return file;
}
}  // namespace

std::string FontLocator::Match(const std::string& family, const std::string& language) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    std::string file = MatchIn(config, family, language);
    if (config) FcConfigDestroy(config);
    return file;
}

FontFiles FontLocator::Find(const std::string& overrideFile) {
    FontFiles files;
    if (!overrideFile.empty()) {
        // The file is only checked to exist here, and it replaces the Arabic face alone; the Latin
        // one is still searched for.
        if (std::filesystem::is_regular_file(overrideFile))
            files.arabic = overrideFile;
        else
            Log::Warning("fonts: the font file " + overrideFile + " is missing; using the system's");
    }
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (files.arabic.empty()) files.arabic = MatchIn(config, "Noto Sans Arabic", "fa");
    files.latin = MatchIn(config, "Noto Sans", "en");
    if (files.latin.empty()) files.latin = MatchIn(config, "DejaVu Sans", "en");
    if (config) FcConfigDestroy(config);
    if (files.arabic.empty()) {
        Log::Error("fonts: no font covers Persian; install fonts-noto-core");
        files.arabic = files.latin;
    }
    if (files.latin.empty()) files.latin = files.arabic;
    return files;
}
