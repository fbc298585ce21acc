/*
 * Keeps the text tables of the languages and the current choice in one process-wide state, and
 * turns keys into text from it. Load takes the stored language from Preferences, so these must be
 * open before it for that choice to count. Load and SetLanguage both update the state first and
 * invoke the change event last, so a listener that looks up a text already gets the new language.
 * FormatText works on its arguments alone, while ShownDigits also depends on the current language.
 */
#include "engine/Localization.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/PreferenceKeys.h"
#include "engine/Preferences.h"

namespace {
struct State {
    std::map<std::string, std::map<std::string, std::string>> tables;
    std::string language = "Persian";
    Event<> changed;
};
State& S() {
    static State s;
    return s;
}
const std::pair<const char*, const char*> kFiles[] = {{"Persian", "fa.json"}, {"English", "en.json"}};

// A missing or malformed file is logged and leaves the table as it was, which is empty during
// Load, so look-ups then give back the keys themselves.
void LoadTable(const std::string& path, std::map<std::string, std::string>& table) {
    std::ifstream in(path);
    if (!in) {
        Log::Error("no localisation table " + path);
        return;
    }
    // With exceptions switched off, bad JSON comes back as a discarded value, which the next test
    // catches.
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("localisation table " + path + " is not a JSON object");
        return;
    }
    for (auto& [k, v] : j.items())
        if (v.is_string()) table[k] = v.get<std::string>();
}
}  // namespace

void Localization::Load(const std::string& directory) {
    auto& s = S();
    s.tables.clear();
    // tables[lang] creates the entry before the file is read, so a language whose file fails still
    // counts as known when the stored choice is tested below.
    for (auto [lang, file] : kFiles) LoadTable(directory + "/" + file, s.tables[lang]);
    std::string stored = Preferences::GetString(PreferenceKeys::Language, "Persian");
    s.language = s.tables.count(stored) ? stored : "Persian";
    s.changed.Invoke();
}

const std::string& Localization::Language() {
    return S().language;
}

std::vector<std::string> Localization::Languages() {
    std::vector<std::string> out;
    for (auto [lang, file] : kFiles) out.push_back(lang);
    return out;
}

// Names are tested against kFiles, not the loaded tables. Choosing the current language again
// still stores it and invokes the event.
void Localization::SetLanguage(const std::string& language) {
    bool known = false;
    for (auto [lang, file] : kFiles) known = known || language == lang;
    if (!known) return;
    S().language = language;
    Preferences::SetString(PreferenceKeys::Language, language);
    S().changed.Invoke();
}

bool Localization::Has(const std::string& key) {
    auto t = S().tables.find(S().language);
    return t != S().tables.end() && t->second.count(key);
}

std::string Localization::Get(const std::string& key) {
    auto t = S().tables.find(S().language);
    if (t == S().tables.end()) return key;
    auto it = t->second.find(key);
    return it == t->second.end() ? key : it->second;
}

std::string Localization::ShownDigits(const std::string& text) {
    if (Language() != "Persian") return text;
    std::string out;
    // A digit or grouping comma of one byte becomes two, so twice the length is the most the
    // result can need.
    out.reserve(text.size() * 2);
    size_t word = 0;
    while (word < text.size()) {
        // A word written in Latin letters (a player's name such as "Zuz7") keeps its digits.
        size_t end = word;
        bool latin = false;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') {
            latin = latin || std::isalpha(static_cast<unsigned char>(text[end]));
            ++end;
        }
        auto digit = [&](size_t k) { return k < end && text[k] >= '0' && text[k] <= '9'; };
        for (size_t k = word; k < end; ++k) {
            const char c = text[k];
            // Only a comma between two digits of the same word is replaced: the one in "1,250" is,
            // the one ending "5," is not. The test k > word keeps k - 1 inside the word.
            if (!latin && c == ',' && k > word && digit(k - 1) && digit(k + 1)) {
                out += "\xD9\xAC";  // U+066C ARABIC THOUSANDS SEPARATOR
                continue;
            }
            if (latin || c < '0' || c > '9') {
                out += c;
                continue;
            }
            // U+06F0 EXTENDED ARABIC-INDIC DIGIT ZERO onwards, in UTF-8.
            out += '\xDB';
            // The second byte counts up from B0: '7' gives DB B7, which is U+06F7.
            out += static_cast<char>('\xB0' + (c - '0'));
        }
        if (end < text.size()) out += text[end];
        word = end + 1;
    }
    return out;
}

// One pass from left to right, so braces inside an inserted argument are not filled again.
// "{1}/{0}" with "3" and "10" gives "10/3".
std::string Localization::FormatText(const std::string& pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            size_t close = pattern.find('}', i);
            // Admits one or two characters between the braces: "{12}" has close - i = 3. "{}" and
            // longer runs stay as text, which also keeps std::stoul within range.
            if (close != std::string::npos && close > i + 1 && close - i <= 3) {
                bool digits = true;
                for (size_t k = i + 1; k < close; ++k)
                    digits = digits && std::isdigit((unsigned char)pattern[k]);
                if (digits) {
                    size_t index = std::stoul(pattern.substr(i + 1, close - i - 1));
                    if (index < args.size()) {
                        out += args[index];
                        i = close;
                        continue;
                    }
                }
            }
        }
        // Also reached by a placeholder whose index has no argument, so it stays visible as
        // written.
        out += pattern[i];
    }
    return out;
}

Event<>& Localization::OnLanguageChanged() {
    return S().changed;
}
