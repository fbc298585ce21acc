// Every picture the game names has its file in assets/sprites: the names written in the code (scene
// builders and the components that set a picture at run time) and in the screen files of assets/ui.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Localization.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Widgets.h"
#include "menus/MatchPanelManager.h"
#include "scenes/MainScene.h"

namespace fs = std::filesystem;

namespace {

// Root of the source tree; the scans search below it and report their finds relative to it.
const fs::path kSource = PW_SOURCE_DIR;

// A file that cannot be opened gives an empty text, not an error.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Either format will do; the name itself carries no extension.
bool HasPicture(const std::string& name) {
    const fs::path dir = kSource / "assets" / "sprites";
    return fs::exists(dir / (name + ".svg")) || fs::exists(dir / (name + ".png"));
}

// Returns the text between the quotes, with escapes left as written. An escaped quote does not end
// a literal, and an expression such as on ? "A" : "B" gives both names.
std::vector<std::string> Literals(const std::string& text) {
    std::vector<std::string> found;
    static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator();
         ++it)
        found.push_back((*it)[1]);
    return found;
}

// The argument at `index` (0-based) of each call to `function` in the text; nested brackets are skipped.
std::vector<std::string> Arguments(const std::string& text, const std::string& function, size_t index) {
    std::vector<std::string> found;
    for (size_t at = text.find(function + "("); at != std::string::npos;
         at = text.find(function + "(", at + 1)) {
        // Skips a match that is only the tail of a longer identifier, such as MyAddSprite( when
        // looking for AddSprite.
        if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_'))
            continue;
        std::vector<std::string> args(1);
        // The depth starts at 1 because the opening bracket of the call is already behind. Only
        // commas at depth 1 separate arguments: in AddSprite(parent, {1, 2}, "Tile") the comma
        // inside the braces stays in argument 1, and "Tile" is argument 2. The closing bracket
        // brings the depth to 0, which ends the loop without being added.
        int depth = 1;
        for (size_t i = at + function.size() + 1; i < text.size() && depth > 0; ++i) {
            const char c = text[i];
            if (c == '(' || c == '{' || c == '[') ++depth;
            if (c == ')' || c == '}' || c == ']') --depth;
            if (depth == 1 && c == ',')
                args.emplace_back();
            else if (depth > 0)
                args.back() += c;
        }
        // Calls with fewer arguments are passed over, so an overload without a picture does no
        // harm.
        if (args.size() > index) found.push_back(args[index]);
    }
    return found;
}

// Picture names in the code: the picture argument of the scene helpers, and every text given to a
// sprite's or texture's name. A name put together at run time ("Arena_" + name) is not a whole name and is
// checked on the built scene instead.
std::map<std::string, std::string> NamesInCode() {
    std::map<std::string, std::string> names;  // name -> where it was found
    // The value runs up to the semicolon, across line breaks too, so both names of a conditional
    // assignment are found.
    static const std::regex assignment(R"((spriteName|textureName)\s*=\s*([^;]*);)");
    for (const auto& entry : fs::recursive_directory_iterator(kSource / "src")) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string text = ReadText(entry.path());
        const std::string where = fs::relative(entry.path(), kSource).string();
        std::vector<std::string> pictures;
        for (const char* helper : {"AddSprite", "AddButton", "AddNotice"})
            for (const std::string& arg : Arguments(text, helper, 2))
                if (arg.find('+') == std::string::npos)
                    for (const std::string& name : Literals(arg)) pictures.push_back(name);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), assignment);
             it != std::sregex_iterator(); ++it)
            if (std::string value = (*it)[2]; value.find('+') == std::string::npos)
                for (const std::string& name : Literals(value)) pictures.push_back(name);
        for (const std::string& name : pictures)
            if (!name.empty()) names.emplace(name, where);
    }
    return names;
}

// Walks the whole tree, since widgets can be nested at any depth. Strings and numbers end the
// recursion, as they are neither objects nor arrays.
void CollectScreenFileNames(const nlohmann::json& node, const std::string& where,
                            std::map<std::string, std::string>& names) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if ((key == "sprite" || key == "spriteName" || key == "texture") && value.is_string() &&
                !value.get<std::string>().empty())
                names.emplace(value.get<std::string>(), where);
            CollectScreenFileNames(value, where, names);
        }
    } else if (node.is_array()) {
        for (const auto& value : node) CollectScreenFileNames(value, where, names);
    }
}

std::map<std::string, std::string> NamesInScreenFiles() {
    std::map<std::string, std::string> names;
    const fs::path dir = kSource / "assets" / "ui";
    // Iterating over a missing folder would throw. The empty result does not go unnoticed, because
    // the test of the scans expects known names from it.
    if (!fs::exists(dir)) return names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        // With exceptions off, a broken file gives a discarded value. That is reported below and
        // adds no names, and the remaining files are still read.
        auto json = nlohmann::json::parse(ReadText(entry.path()), nullptr, false);
        const std::string where = fs::relative(entry.path(), kSource).string();
        EXPECT_FALSE(json.is_discarded()) << where << " does not parse";
        CollectScreenFileNames(json, where, names);
    }
    return names;
}

// Reads the names the components hold once the scene is built, so names put together at run time
// are covered here. The object's path is kept to show where a missing picture is used.
void CollectSceneNames(const SceneObject& object, std::map<std::string, std::string>& names) {
    for (const auto& component : object.components()) {
        if (auto* sprite = dynamic_cast<const Sprite*>(component.get());
            sprite && !sprite->spriteName.empty())
            names.emplace(sprite->spriteName, object.Path());
        if (auto* texture = dynamic_cast<const TextureWidget*>(component.get());
            texture && !texture->textureName.empty())
            names.emplace(texture->textureName, object.Path());
    }
    for (const SceneObject* child : object.children()) CollectSceneNames(*child, names);
}

void ExpectPictures(const std::map<std::string, std::string>& names) {
    // EXPECT rather than ASSERT, so one run lists all the missing pictures.
    for (const auto& [name, where] : names)
        EXPECT_TRUE(HasPicture(name)) << "no picture \"" << name << "\" (" << where << ")";
}

}  // namespace

TEST(SpriteNames, TheScansFindTheirOwnPictureNames) {
    // The scans themselves must see the names they are there to check, or they would pass on anything.
    const auto inCode = NamesInCode();
    for (const char* known : {"Free_blue", "Blue"}) EXPECT_TRUE(inCode.count(known)) << known;
    const auto inFiles = NamesInScreenFiles();
    for (const char* known : {"Tile", "WallPoint", "Notice", "NoWifi", "DialogFrame", "White"})
        EXPECT_TRUE(inFiles.count(known)) << known;
}

TEST(SpriteNames, EveryPictureNamedInTheCodeOrTheScreenFilesExists) {
    ExpectPictures(NamesInCode());
    ExpectPictures(NamesInScreenFiles());
}

TEST(SpriteNames, EveryPictureOfTheBuiltScenesAndRowTemplatesExists) {
    Preferences::OpenInMemory();
    Localization::Load((kSource / "assets" / "i18n").string());
    Scenes::RegisterAll();
    std::map<std::string, std::string> names;
    // The names of both scenes gather in one map. They have to be collected inside the loop,
    // before the next scene is loaded.
    for (const char* scene : {"Preload", "Main"}) {
        SceneManager::LoadSceneNow(scene);
        CollectSceneNames(SceneManager::Root(), names);
        CollectSceneNames(SceneManager::Persistent(), names);
    }
    // Arena rows are made from their templates only once the catalogue has come.
    auto* arenas = SceneManager::Root().GetComponentInChildren<MatchPanelManager>(true);
    ASSERT_NE(arenas, nullptr);
    // The rows get a parent of their own, so that the collection after the loop visits just them;
    // the rest of the scene has been collected already.
    SceneObject& rows = SceneManager::Root().AddChild("TemplateRows");
    for (auto& row : arenas->rowTemplates()) row.build(rows);
    CollectSceneNames(rows, names);
    // Guards against a walk that finds next to nothing, which would let the check below pass
    // without testing much.
    EXPECT_GT(names.size(), 20u);
    ExpectPictures(names);
    SceneManager::Shutdown();
}
