#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

// What many objects of one archive work out once, such as where their files are relative to
// the document's folder: one value of each type, made by `make` (answering a std::shared_ptr<T>)
// on first use and kept as long as this store.
class VTPerArchive
{
public:
    template <typename T, typename Make>
    T &value(Make make)
    {
        std::shared_ptr<void> &slot = m_values[std::type_index(typeid(T))];
        if (!slot)
            slot = std::shared_ptr<T>(make());
        return *static_cast<T *>(slot.get());
    }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_values;
};
