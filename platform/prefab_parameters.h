#pragma once
// Prefab parameters: a prefab file may write ${Name} inside any text (a value or a key), and each
// placement gives the values in "with" ({"prefab": "StyleToolScene", "with": {"Style": "Pink"}}).
// One prefab then serves several copies that differ only in names, sprites and colours, such as
// the tool scenes of the pink and the blue slime. A ${Name} without a value and a value the
// prefab never asks for are both errors, so a misspelt name cannot slip through.
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene_loader.h"

namespace platform {

using PrefabParameters = std::map<std::string, std::string>;

namespace prefab_parameters_detail {

inline std::string fillText(const std::string& s, const PrefabParameters& values, std::set<std::string>& used,
                            const std::string& file, const std::string& where) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "${") != 0) {
            out += s[i];
            continue;
        }
        std::size_t end = s.find('}', i + 2);
        if (end == std::string::npos) throw SceneError(file + ": " + where + ": '${' without its '}'");
        std::string name = s.substr(i + 2, end - i - 2);
        auto it = values.find(name);
        if (it == values.end())
            throw SceneError(file + ": " + where + ": no value for ${" + name + "} (the placement's \"with\" gives it)");
        out += it->second;
        used.insert(name);
        i = end;
    }
    return out;
}

inline nlohmann::json fill(const nlohmann::json& j, const PrefabParameters& values, std::set<std::string>& used,
                           const std::string& file, const std::string& where) {
    if (j.is_string()) return fillText(j.get<std::string>(), values, used, file, where);
    if (j.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (std::size_t i = 0; i < j.size(); ++i)
            out.push_back(fill(j[i], values, used, file, where + "[" + std::to_string(i) + "]"));
        return out;
    }
    if (j.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (auto& [key, value] : j.items()) {
            std::string k = fillText(key, values, used, file, where + "." + key);
            if (out.contains(k)) throw SceneError(file + ": " + where + "." + key + ": gives the key \"" + k + "\" twice");
            out[k] = fill(value, values, used, file, where + "." + k);
        }
        return out;
    }
    return j;
}

}  // namespace prefab_parameters_detail

/// The prefab `body` (read from `file`) with every ${Name} replaced by its value. Throws
/// SceneError for a ${Name} without a value, and (naming `placement`, where the values were
/// given) for a value the prefab does not use.
inline nlohmann::json fillPrefabParameters(const nlohmann::json& body, const PrefabParameters& values,
                                           const std::string& file, const std::string& placement) {
    std::set<std::string> used;
    nlohmann::json out = prefab_parameters_detail::fill(body, values, used, file, "$");
    for (const auto& [name, value] : values)
        if (!used.count(name))
            throw SceneError(placement + "." + name + ": " + file + " has no ${" + name + "}");
    return out;
}

}  // namespace platform
