// Base of every engine object: a process-unique, non-zero 32-bit instance id, a name and the
// destroyed state. Objects live in std::shared_ptr; a destroyed object tests as missing through
// every Handle, but its memory stays valid while any handle still refers to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int32_t GetInstanceID() const { return instance_id_; }
    const std::string& name() const { return name_; }
    virtual void set_name(std::string name) { name_ = std::move(name); }

    // True once the object was destroyed; it then tests as missing everywhere.
    bool IsDestroyed() const { return destroyed_; }

    // The live object with this id, or nothing (unknown id, destroyed, or no longer owned).
    static std::shared_ptr<Object> FindByInstanceID(int32_t id);

    // Tests an object pointer the way the engine does: null and destroyed objects are missing.
    static bool IsAlive(const Object* object) { return object != nullptr && !object->destroyed_; }

    // Destroys the object at the end of the current frame (the frame loop's last system). A
    // missing object, or one already queued, is ignored. Main thread only.
    static void Destroy(Object* object);
    // Destroys the object now.
    static void DestroyImmediate(Object* object);
    // Destroys everything queued by Destroy; objects queued meanwhile are destroyed too.
    static void ProcessDestroyQueue();
    // Drops the queue without destroying (test reset).
    static void ClearDestroyQueue();

protected:
    // Called by the owning subsystem when the object is destroyed; idempotent.
    void MarkDestroyed() { destroyed_ = true; }
    // The destruction itself; the default only marks the object destroyed. Overrides run their
    // teardown and end with MarkDestroyed().
    virtual void DestroyObject() { MarkDestroyed(); }

private:
    int32_t instance_id_;
    bool destroyed_ = false;
    std::string name_;
};

// A handle to an engine object that outlives the object's destruction: it tests as missing
// after destruction and keeps the memory valid while it exists.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(std::shared_ptr<T> object) : object_(std::move(object)) {}
    template <class U>
    Handle(const Handle<U>& other) : object_(other.shared()) {}

    bool alive() const { return object_ && !object_->IsDestroyed(); }
    explicit operator bool() const { return alive(); }
    // The object, or nullptr when it is missing (destroyed objects included).
    T* get() const { return alive() ? object_.get() : nullptr; }
    // The object even when destroyed (for identity comparisons and clean-up).
    T* raw() const { return object_.get(); }
    T* operator->() const { return object_.get(); }
    T& operator*() const { return *object_; }
    const std::shared_ptr<T>& shared() const { return object_; }
    void reset() { object_.reset(); }

    template <class U>
    bool operator==(const Handle<U>& other) const {
        return static_cast<const void*>(object_.get()) == static_cast<const void*>(other.raw());
    }

private:
    std::shared_ptr<T> object_;
};

// A handle for an object owned by a shared pointer (empty for null or an unowned object).
template <class T>
Handle<T> HandleOf(T* object) {
    if (object == nullptr) {
        return {};
    }
    std::shared_ptr<Object> shared = object->weak_from_this().lock();
    return Handle<T>(std::static_pointer_cast<T>(shared));
}

}  // namespace engine
