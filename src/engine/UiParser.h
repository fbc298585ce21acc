#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/UiNode.h"

// Checks a screen file's JSON and turns it into nodes. Every fault throws a UiError naming the file and
// the object path: an unknown kind or member, a member of the wrong type, a missing name, a tab page
// that is not there, a template that includes itself.
namespace UiParser {

// Reads another file for a node's "template" member.
using FileSource = std::function<std::shared_ptr<const UiNode>(const std::string& file)>;

std::shared_ptr<const UiNode> Parse(const nlohmann::json& document, const std::string& file,
                                    const FileSource& templates);

}  // namespace UiParser
