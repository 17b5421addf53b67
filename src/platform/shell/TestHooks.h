// The one way a test reaches into the program's own code to make a step fail, stop or report: a
// hook that a test sets and clears from its thread while the program asks it from any thread (the
// parts of a year's list read on threads of their own). Asking an unset hook costs one atomic load;
// a hook replaced while another thread runs it lives until that call has returned.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

namespace shell {

template <class Signature> class TestHook;

template <class R, class... Args> class TestHook<R(Args...)>
{
public:
    using Function = std::function<R(Args...)>;

    constexpr TestHook() noexcept = default;
    TestHook(const TestHook&) = delete;
    TestHook& operator=(const TestHook&) = delete;

    // An empty function unsets it.
    void set(Function f)
    {
        std::shared_ptr<const Function> held = f ? std::make_shared<const Function>(std::move(f)) : nullptr;
        const std::lock_guard<std::mutex> lock(m_lock);
        m_function.swap(held);
        m_set.store(m_function != nullptr, std::memory_order_release);
        // The one replaced ends here, or with the last call of it still running on another thread.
    }

    // The hook as it stands now, or null.
    std::shared_ptr<const Function> get() const
    {
        if (!m_set.load(std::memory_order_acquire)) return nullptr;
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_function;
    }

    // What the hook answers, or unset when none is set.
    template <class Unset> R ask(Unset unset, Args... args) const
        requires(!std::is_void_v<R>)
    {
        const std::shared_ptr<const Function> f = get();
        return f ? (*f)(std::forward<Args>(args)...) : R(std::move(unset));
    }

    // Tells the hook, when one is set.
    void tell(Args... args) const
        requires std::is_void_v<R>
    {
        if (const std::shared_ptr<const Function> f = get()) (*f)(std::forward<Args>(args)...);
    }

private:
    std::atomic<bool> m_set { false };
    mutable std::mutex m_lock;
    std::shared_ptr<const Function> m_function;
};

} // namespace shell
