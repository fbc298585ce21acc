#pragma once
#include <memory>
#include <string>
#include <vector>

struct UiNode;

// The screen files under the screen folder (assets/ui), read once and kept. Names are relative to the
// folder, e.g. "HistoryPanel.json" or "templates/LogObject.json".
namespace UiFiles {

std::string Directory();
// Another folder (tests); forgets every file read so far.
void SetDirectory(std::string directory);

// The checked tree of a file, read on first use. Throws UiError.
std::shared_ptr<const UiNode> Get(const std::string& file);
// Reads every kept file again (templates inside others included). On an error the files read before stay
// in use and the error is thrown.
void Reload();
// Goes back, once, to the files as they were before the last successful Reload (their wiring failed);
// false when there is nothing to go back to.
bool Revert();
// Every file in the folder, sorted.
std::vector<std::string> All();

}  // namespace UiFiles
