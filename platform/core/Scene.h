// A loaded scene: a name, its root objects in order, and whether it is still loaded. Scenes are
// made and unloaded through SceneManager; loaders fill one by adopting detached trees.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene : public std::enable_shared_from_this<Scene> {
    struct Key {
        explicit Key() = default;
    };

public:
    Scene(Key, int handle, std::string name, std::string path, int buildIndex);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Unique per scene made in this process, never 0.
    int handle() const { return handle_; }
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int buildIndex() const { return build_index_; }
    bool isLoaded() const { return loaded_; }

    int rootCount() const { return static_cast<int>(roots_.size()); }
    std::vector<SceneObject*> GetRootObjects() const;

    // Makes a detached tree live in this scene at the end of its roots: Awake, then OnEnable
    // for the active ones, parent before children. Throws ArgumentError for a null, destroyed,
    // live or parented object, InvalidOperationError when the scene is unloaded.
    void Adopt(const std::shared_ptr<SceneObject>& root);

private:
    friend class SceneManager;
    friend struct SceneRegistry;

    int handle_;
    std::string name_;
    std::string path_;
    int build_index_;
    bool loaded_ = true;
    std::vector<std::shared_ptr<SceneObject>> roots_;
};

class SceneManager {
public:
    // Makes an empty loaded scene; the first one becomes the active scene. Runs the earliest
    // start-up hooks first when they have not run. Throws ArgumentError for an empty name or a
    // name a loaded scene already has.
    static std::shared_ptr<Scene> CreateScene(std::string name, std::string path = {},
                                              int buildIndex = -1);
    static std::shared_ptr<Scene> GetActiveScene();
    // False (and nothing changes) for a scene that is not loaded.
    static bool SetActiveScene(const std::shared_ptr<Scene>& scene);
    // Loaded scenes, not counting the persistent one.
    static int sceneCount();
    // Throws IndexOutOfRangeError.
    static std::shared_ptr<Scene> GetSceneAt(int index);
    static std::shared_ptr<Scene> GetSceneByName(const std::string& name);
    // Destroys the scene's objects now (OnDisable, OnDestroy) and drops it; another loaded scene
    // becomes active when it was the active one. Throws ArgumentError for the persistent scene.
    static void UnloadScene(const std::shared_ptr<Scene>& scene);
    // Moves a live root object to another loaded scene. Throws ArgumentError otherwise.
    static void MoveObjectToScene(SceneObject* object, const std::shared_ptr<Scene>& scene);
    // The scene of objects kept across scene loads (never in the list of loaded scenes).
    static std::shared_ptr<Scene> persistentScene();

    // Destroys every scene, persistent one included, and kept detached roots. Tests only.
    static void Reset();
};

}  // namespace engine
