#pragma once
#include <map>
#include <string>
#include <vector>

#include <type_traits>

#include "engine/Event.h"
#include "engine/NumberFormat.h"

// Localisation tables (key -> text) per language, from <dir>/fa.json ("Persian", the default) and
// <dir>/en.json ("English"). The chosen language is kept in the preferences under PreferenceKeys::Language.
class Localization {
  public:
    static void Load(const std::string& directory);
    static const std::string& Language();
    static std::vector<std::string> Languages();
    // Switches and stores the language; an unknown name is ignored.
    static void SetLanguage(const std::string& language);
    // The text of key in the current language; the key itself when the table lacks it.
    static std::string Get(const std::string& key);
    static bool Has(const std::string& key);
    // Fills "{0}", "{1}", ... of the key's text (after look-up, so translations may reorder them). Whole
    // numbers are written with their thousands grouped.
    template <class... Args>
    static std::string Format(const std::string& key, const Args&... args) {
        return FormatText(Get(key), {ToText(args)...});
    }
    static std::string FormatText(const std::string& pattern, const std::vector<std::string>& args);
    // The text as the current language shows it: Persian writes its digits as Persian digits and the ","
    // that groups them as the Persian thousands separator. Only for display: what is sent or stored keeps
    // the digits it has.
    static std::string ShownDigits(const std::string& text);
    static Event<>& OnLanguageChanged();

  private:
    static std::string ToText(const std::string& s) { return s; }
    static std::string ToText(const char* s) { return s; }
    template <class T>
    static std::string ToText(const T& v) {
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
            return NumberFormat::Whole(static_cast<std::int64_t>(v));
        else
            return std::to_string(v);
    }
};
