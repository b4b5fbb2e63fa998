/*
 * Flattens a view's object tree into a list of slash-separated paths, then finds objects by
 * matching short patterns against that list instead of walking the tree. A caller builds the list
 * with GetAllFindNames, keeps it, and passes it to FindByName together with the same root. The
 * list is a snapshot: paths of objects renamed or moved later no longer lead to them. Reparenting
 * and the cached default font stand apart from this.
 */
#include "host/ui/GameUITools.h"

#include <algorithm>
#include <memory>

#include "host/ui/WidgetTexts.h"
#include "platform/core/Errors.h"
#include "platform/ui/Font.h"

namespace {

// Weak: the font's owners keep it; one that is gone, or destroyed, is searched for again.
std::weak_ptr<engine::Font>& FontCache() {
    static std::weak_ptr<engine::Font> _font;
    return _font;
}

// Every piece of name between the "|" separators, empty ones included.
std::vector<std::string> SplitPieces(const std::string& name) {
    // "a||b" gives "a", "" and "b"; a name without a bar gives itself. There is at least one piece
    // even for an empty name, which FindByName needs for back().
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t bar = name.find('|', start);
        pieces.push_back(
            name.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) {
            return pieces;
        }
        start = bar + 1;
    }
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::vector<std::string> GameUITools::GetAllFindNames(engine::SceneObject* go) {
    std::vector<std::string> names;
    GetFindNames(names, go, "", true);
    // The order decides which object wins in FindByName, which stops at its first match: the
    // shortest path, and among equal lengths the one met first in the tree.
    std::stable_sort(names.begin(), names.end(), [](const std::string& x, const std::string& y) {
        return OnSortFindName(x, y) < 0;
    });
    return names;
}

void GameUITools::GetFindNames(std::vector<std::string>& names, engine::SceneObject* go,
                               std::string prefix, bool isSelf) {
    if (!engine::Object::IsAlive(go)) {
        throw engine::NullReferenceError();
    }
    if (!isSelf) {
        prefix += "/" + go->name();
        // Siblings of the same name share one path, so it is listed once, but the children of each
        // are still walked.
        if (std::find(names.begin(), names.end(), prefix) == names.end()) {
            names.push_back(prefix);
        }
    }
    engine::Transform* transform = go->transform();
    for (int i = 0; i < transform->childCount(); ++i) {
        GetFindNames(names, transform->GetChild(i)->sceneObject(), prefix, false);
    }
}

int GameUITools::OnSortFindName(const std::string& x, const std::string& y) {
    if (x.size() > y.size()) {
        return 1;
    }
    return x.size() < y.size() ? -1 : 0;
}

engine::SceneObject* GameUITools::FindByName(engine::SceneObject* tag,
                                             const std::vector<std::string>& names,
                                             const std::string& name) {
    const std::vector<std::string> pieces = SplitPieces(name);
    const std::string tail = "/" + pieces.back();
    for (const std::string& path : names) {
        if (!EndsWith(path, tail)) {
            continue;
        }
        // Pieces match as plain substrings in any order: "Panel|Icon" accepts "/Panel/Icon" and
        // also "/SubPanel/Icon". An empty piece matches every path.
        const bool containsAll = std::all_of(pieces.begin(), pieces.end(), [&](const auto& piece) {
            return path.find(piece) != std::string::npos;
        });
        if (!containsAll) {
            continue;
        }
        if (path.size() < 3) {
            return nullptr;
        }
        // Drops the leading "/", since the look-up path is relative to tag.
        return FindChild(tag, path.substr(1));
    }
    return nullptr;
}

engine::SceneObject* GameUITools::FindChild(engine::SceneObject* tag, const std::string& name) {
    if (!engine::Object::IsAlive(tag)) {
        return nullptr;
    }
    engine::Transform* child = tag->transform()->Find(name);
    return child == nullptr ? nullptr : child->sceneObject();
}

void GameUITools::AddChild(engine::SceneObject* parent, engine::SceneObject* go) {
    if (!engine::Object::IsAlive(parent) || !engine::Object::IsAlive(go)) {
        throw engine::NullReferenceError();
    }
    go->transform()->SetParent(parent->transform(), true);
    // Replaces the local scale that the reparenting worked out, so go's size on screen can change
    // here.
    go->transform()->set_localScale(parent->transform()->localScale());
}

engine::Font* GameUITools::font() {
    auto& cached = FontCache();
    if (const auto font = cached.lock(); engine::Object::IsAlive(font.get())) {
        return font.get();
    }
    for (const auto& loaded : engine::Font::Loaded()) {
        if (loaded->name() == widget_texts::kDefaultFontName) {
            cached = loaded;
            return loaded.get();
        }
    }
    // A failed search is not remembered, so a font loaded later is found by the next call.
    return nullptr;
}
