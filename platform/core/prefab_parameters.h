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

#include "platform/core/scene_loader.h"

namespace platform {

using PrefabParameters = std::map<std::string, std::string>;

namespace prefab_parameters_detail {

/// Where in the prefab a value sits ("$.children[0].name"), spelt out only for an error message: a
/// scene load fills every text of its prefabs, and building each path as it goes cost more than
/// the filling.
struct Where {
    const Where* up = nullptr;
    const std::string* key = nullptr;  // ".key" below `up`, else "[index]"
    std::size_t index = 0;

    std::string text() const {
        if (!up) return "$";
        return up->text() + (key ? "." + *key : "[" + std::to_string(index) + "]");
    }
};

inline std::string fillText(const std::string& s, const PrefabParameters& values, std::set<std::string>& used,
                            const std::string& file, const Where& where) {
    std::size_t at = s.find("${");
    if (at == std::string::npos) return s;
    std::string out(s, 0, at);
    while (at != std::string::npos) {
        std::size_t end = s.find('}', at + 2);
        if (end == std::string::npos) throw SceneError(file + ": " + where.text() + ": '${' without its '}'");
        std::string name = s.substr(at + 2, end - at - 2);
        auto it = values.find(name);
        if (it == values.end())
            throw SceneError(file + ": " + where.text() + ": no value for ${" + name +
                             "} (the placement's \"with\" gives it)");
        out += it->second;
        used.insert(name);
        at = s.find("${", end + 1);
        out.append(s, end + 1, at == std::string::npos ? std::string::npos : at - end - 1);
    }
    return out;
}

inline nlohmann::json fill(const nlohmann::json& j, const PrefabParameters& values, std::set<std::string>& used,
                           const std::string& file, const Where& where) {
    if (j.is_string()) return fillText(j.get_ref<const std::string&>(), values, used, file, where);
    if (j.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (std::size_t i = 0; i < j.size(); ++i)
            out.push_back(fill(j[i], values, used, file, Where{&where, nullptr, i}));
        return out;
    }
    if (j.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            std::string k = fillText(key, values, used, file, Where{&where, &key});
            if (out.contains(k))
                throw SceneError(file + ": " + Where{&where, &key}.text() + ": gives the key \"" + k + "\" twice");
            out[k] = fill(it.value(), values, used, file, Where{&where, &k});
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
    nlohmann::json out = prefab_parameters_detail::fill(body, values, used, file, prefab_parameters_detail::Where{});
    for (const auto& [name, value] : values)
        if (!used.count(name)) throw SceneError(placement + "." + name + ": " + file + " has no ${" + name + "}");
    return out;
}

}  // namespace platform
