// The process-wide registry of compression algorithms. It is created on first use with the MkwLZ object as its
// first entry, owns its objects and frees them when the process ends.
#include "crypto/algo_mkw_lz.hpp"
#include "crypto/compression_container.hpp"

#include <memory>
#include <mutex>
#include <vector>

namespace mkw {
namespace {

// Holds the algorithm objects under one lock. mkwLz points at the entry created in the constructor
// and stays valid: when the vector grows, it moves the unique_ptrs, not the objects.
struct Registry {
    std::mutex lock;
    std::vector<std::unique_ptr<TAlgoCompress>> algos;
    TAlgoMkwLz* mkwLz;

    Registry()
    {
        auto algo = std::make_unique<TAlgoMkwLz>();
        mkwLz = algo.get();
        algos.push_back(std::move(algo));
    }
};

Registry& TheRegistry()
{
    // A function-local static is initialized once, thread-safely, on the first call, so MkwLZ is
    // present before any lookup.
    static Registry registry;
    return registry;
}

// The caller must hold registry.lock. A linear scan returns the object with that ID, and Register
// keeps the IDs unique.
TAlgoCompress* FindLocked(Registry& registry, std::uint8_t id)
{
    for (const auto& algo : registry.algos)
        if (algo->AlgoID() == id) return algo.get();
    return nullptr;
}

} // namespace

TAlgoCompress& TAlgoCompress::Register(std::unique_ptr<TAlgoCompress> algo)
{
    if (algo == nullptr) throw ECompressException("TAlgoCompress.Create: no algorithm object");
    Registry& registry = TheRegistry();
    const std::lock_guard guard(registry.lock);
    // A second object with the same ID would make lookup by the container byte ambiguous, so it is
    // refused; ID 1 is held by MkwLZ from the start.
    if (const TAlgoCompress* existing = FindLocked(registry, algo->AlgoID()))
        throw ECompressException(std::string(algo->ClassName()) + ".Create: AlgoID=" + std::to_string(algo->AlgoID()) +
                                 " already registered by " + existing->ClassName());
    registry.algos.push_back(std::move(algo));
    return *registry.algos.back();
}

TAlgoCompress* TAlgoCompress::Algo(std::uint8_t AlgoID)
{
    Registry& registry = TheRegistry();
    const std::lock_guard guard(registry.lock);
    return FindLocked(registry, AlgoID);
}

TAlgoCompress* TAlgoCompress::Algo(const std::uint8_t* Comp, std::int32_t CompLen)
{
    // Byte 4 of the header holds the algorithm ID; a container no longer than its header has no
    // payload and yields no algorithm.
    if (Comp == nullptr || CompLen <= kContainerHeaderLen) return nullptr;
    return Algo(Comp[4]);
}

TAlgoCompress* TAlgoCompress::Algo(const std::string& Comp)
{
    return Comp.size() <= static_cast<std::size_t>(kContainerHeaderLen) ? nullptr
                                                                        : Algo(static_cast<std::uint8_t>(Comp[4]));
}

TAlgoCompress* TAlgoCompress::Algo(const std::vector<std::uint8_t>& Comp)
{
    return Comp.size() <= static_cast<std::size_t>(kContainerHeaderLen) ? nullptr : Algo(Comp[4]);
}

std::vector<TAlgoCompress*> CompressAlgoRegistry()
{
    Registry& registry = TheRegistry();
    const std::lock_guard guard(registry.lock);
    // A copy taken under the lock; its pointers stay valid because nothing in this file removes an
    // entry.
    std::vector<TAlgoCompress*> list;
    for (const auto& algo : registry.algos)
        list.push_back(algo.get());
    return list;
}

TAlgoMkwLz& MkwLzInstance()
{
    // No lock is taken: mkwLz is set once in the Registry constructor and never changes.
    return *TheRegistry().mkwLz;
}

} // namespace mkw
