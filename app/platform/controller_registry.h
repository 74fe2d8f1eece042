// SPDX-License-Identifier: MIT
// The application-wide map from a controller's type to its one instance. Screens register the
// controllers they make and find the others by type. Used on the event loop only.
#pragma once

#include <map>
#include <memory>
#include <typeindex>
#include <utility>

class ControllerRegistry {
public:
    // Registers `controller` as the instance of T, replacing any earlier one.
    template <class T>
    static void put(std::shared_ptr<T> controller)
    {
        std::shared_ptr<void> replaced = std::exchange(entries()[key<T>()], std::move(controller));
        // `replaced` is destroyed here, after the map is consistent again.
    }

    // The registered instance of T, or nullptr when none is registered.
    template <class T>
    static T* find()
    {
        const auto found = entries().find(key<T>());
        return found == entries().end() ? nullptr : static_cast<T*>(found->second.get());
    }

    template <class T>
    static void remove()
    {
        const auto found = entries().find(key<T>());
        if (found == entries().end())
            return;
        std::shared_ptr<void> removed = std::move(found->second);
        entries().erase(found);
    }

    // Removes `controller` only while it is still the registered instance of T, so a closing
    // screen does not drop the controller that a newer screen has registered meanwhile.
    template <class T>
    static void remove(const T* controller)
    {
        if (controller && find<T>() == controller)
            remove<T>();
    }

    static void clear()
    {
        // A controller's destructor may use the registry: empty it before anything is destroyed.
        std::map<std::type_index, std::shared_ptr<void>> removed;
        removed.swap(entries());
    }

private:
    template <class T>
    static std::type_index key()
    {
        return std::type_index(typeid(T));
    }

    static std::map<std::type_index, std::shared_ptr<void>>& entries()
    {
        static std::map<std::type_index, std::shared_ptr<void>> registry;
        return registry;
    }
};
