// SPDX-License-Identifier: MIT
// Observable values: a value holder that tells its observers when it changes.
//
// Rules the screens rely on: the very first set always notifies; a later set notifies only when
// the value differs; edit() + notify() always notifies once; observers run at once, within the
// set, in the order they subscribed. A Subscription stops observing when it is destroyed, so no
// observer outlives its owner; it may outlive the observable, and an observer may end its own or
// any other subscription while a notification is running.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Ends one observer's subscription when destroyed or when unsubscribe() is called.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<void> source, std::function<void()> cancel)
        : m_source(std::move(source)), m_cancel(std::move(cancel))
    {
    }
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            unsubscribe();
            m_source = std::exchange(other.m_source, {});
            m_cancel = std::exchange(other.m_cancel, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { unsubscribe(); }

    void unsubscribe()
    {
        // The cancel step touches the observable's state only while that state still exists.
        if (auto alive = m_source.lock(); alive && m_cancel)
            m_cancel();
        m_source.reset();
        m_cancel = nullptr;
    }
    bool active() const { return !m_source.expired() && m_cancel != nullptr; }

private:
    std::weak_ptr<void> m_source;
    std::function<void()> m_cancel;
};

template <class T>
class Observable {
public:
    using Observer = std::function<void(const T&)>;

    Observable() : m_state(std::make_shared<State>()) {}
    explicit Observable(T initial) : m_state(std::make_shared<State>(std::move(initial))) {}
    // Subscriptions refer to this object's state: it is neither copied nor moved.
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& value() const { return m_state->value; }

    void set(T next)
    {
        if constexpr (std::equality_comparable<T>) {
            if (m_state->everSet && m_state->value == next)
                return;
        }
        m_state->everSet = true;
        m_state->value = std::move(next);
        notify();
    }

    // In-place change: change the value through edit(), then call notify() once.
    T& edit() { return m_state->value; }

    void notify()
    {
        // Keep the state alive even if an observer destroys this Observable.
        const std::shared_ptr<State> state = m_state;
        state->everSet = true;
        // Observers added during this notification wait for the next one.
        const std::vector<Entry> snapshot = state->entries;
        for (const Entry& entry : snapshot) {
            if (state->isSubscribed(entry.id))
                (*entry.observer)(state->value);
        }
    }

    [[nodiscard]] Subscription subscribe(Observer observer)
    {
        const std::uint64_t id = ++m_state->lastId;
        m_state->entries.push_back({id, std::make_shared<Observer>(std::move(observer))});
        State* state = m_state.get();
        return Subscription(m_state, [state, id] { state->remove(id); });
    }

    std::size_t observerCount() const { return m_state->entries.size(); }

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Observer> observer;
    };
    struct State {
        State() = default;
        explicit State(T initial) : value(std::move(initial)) {}

        bool isSubscribed(std::uint64_t id) const
        {
            for (const Entry& entry : entries)
                if (entry.id == id)
                    return true;
            return false;
        }
        void remove(std::uint64_t id)
        {
            std::erase_if(entries, [id](const Entry& entry) { return entry.id == id; });
        }

        T value{};
        bool everSet = false;
        std::uint64_t lastId = 0;
        std::vector<Entry> entries;
    };

    std::shared_ptr<State> m_state;
};
