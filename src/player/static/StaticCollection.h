#pragma once

#include "engine/base/Fields.h"
#include "engine/base/OrderedMap.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

/// The bases of the static tables and their rows. A table is built once per load and never changes, so a pointer to
/// a row is good until the next load. A failed look-up is logged once per key and never throws.
namespace tillwave
{

struct StaticCollectionItem
{
    int Id = 0;

    static void Describe(Fields<StaticCollectionItem>& fields) { fields.Add("id", &StaticCollectionItem::Id); }
};

struct StaticCollectionItemCode : StaticCollectionItem
{
    std::string ModelId;

    static void Describe(Fields<StaticCollectionItemCode>& fields)
    {
        fields.Inherit<StaticCollectionItem>();
        fields.Add("#id", &StaticCollectionItemCode::ModelId);
    }
};

/// A table as its file has it: rows by id, in the file's order.
template <class T>
using StaticRows = OrderedMap<int, std::shared_ptr<T>>;

void ReportUnreadableTable(const JsonError& error);

/// What does not fit is logged, and thrown on.
template <class Table>
Table ReadTable(const RawJson& table)
{
    try
    {
        return FromJson<Table>(*table);
    }
    catch (const JsonError& error)
    {
        ReportUnreadableTable(error);
        throw;
    }
}

/// Remembers which missing keys a table has complained about.
class MissingKeyLog
{
public:
    void Report(std::string_view key, const std::type_info& table) const;
    /// For a key that was told of in another way.
    void TakeAsReported(std::string_view key) const { reported.emplace(key); }

private:
    mutable std::set<std::string, std::less<>> reported;
};

template <class T>
class StaticCollection
{
public:
    explicit StaticCollection(const StaticRows<T>& rows = {}) { Update(rows); }
    explicit StaticCollection(const RawJson& table) { Update(table); }
    StaticCollection(const StaticCollection&) = default;
    StaticCollection& operator=(const StaticCollection&) = default;
    virtual ~StaticCollection() = default;

    /// In the file's order.
    const std::vector<const T*>& All() const { return all; }

    /// For a missing id above 0 with `errorEnabled`: the placeholder, which only the item table has.
    const T* Get(int id, bool errorEnabled = true) const
    {
        if (const auto found = byId.find(id); found != byId.end())
            return found->second.get();
        if (id <= 0 || !errorEnabled)
            return nullptr;
        missingIds.Report(std::to_string(id), typeid(*this));
        return UnknownItem();
    }

    const T* operator[](int id) const { return Get(id); }

    /// A later look-up of this missing id logs nothing.
    void PassOver(int id) const { missingIds.TakeAsReported(std::to_string(id)); }

    const T* UnknownItem() const { return unknownItem.get(); }

    void Update(const RawJson& table) { Update(ReadTable<StaticRows<T>>(table)); }

    void Update(const StaticRows<T>& rows)
    {
        all.clear();
        byId.clear();
        for (const auto& [id, row] : rows)
        {
            if (row && byId.emplace(id, row).second)
                all.push_back(row.get());
        }
    }

protected:
    void SetUnknownItem(std::shared_ptr<const T> placeholder) { unknownItem = std::move(placeholder); }

    const T* First(auto test) const
    {
        const auto found = std::ranges::find_if(all, [&](const T* row) { return test(*row); });
        return found != all.end() ? *found : nullptr;
    }

    std::vector<const T*> Where(auto test) const
    {
        std::vector<const T*> passed = all;
        std::erase_if(passed, [&](const T* row) { return !test(*row); });
        return passed;
    }

private:
    std::vector<const T*> all;
    std::unordered_map<int, std::shared_ptr<const T>> byId;
    std::shared_ptr<const T> unknownItem;
    MissingKeyLog missingIds;
};

/// A table whose rows can also be found by their code.
template <class T>
class StaticCollectionCode : public StaticCollection<T>
{
public:
    using StaticCollection<T>::StaticCollection;
    using StaticCollection<T>::Get;
    using StaticCollection<T>::operator[];

    /// The first row with that code, else the placeholder. Scans the table.
    const T* Get(std::string_view codeName, bool errorEnabled = true) const
    {
        if (const T* found = this->First([&](const T& row) { return row.ModelId == codeName; }))
            return found;
        if (errorEnabled)
            missingCodes.Report(codeName, typeid(*this));
        return this->UnknownItem();
    }

    const T* operator[](std::string_view codeName) const { return Get(codeName); }

private:
    MissingKeyLog missingCodes;
};

/// A table that takes no notice of the file's keys: rows are found by their own `Id`.
template <class T>
class StaticCollectionList
{
public:
    std::vector<T> All;

    explicit StaticCollectionList(std::vector<T> rows = {}) : All(std::move(rows)) {}

    explicit StaticCollectionList(const RawJson& table)
    {
        for (const auto& [key, row] : ReadTable<OrderedMap<std::string, T>>(table))
            All.push_back(row);
    }

    const T* Get(int id) const
    {
        const auto found = std::ranges::find(All, id, &T::Id);
        return found != All.end() ? &*found : nullptr;
    }

    const T* operator[](int id) const { return Get(id); }
    int Count() const { return static_cast<int>(All.size()); }

    static void Describe(Fields<StaticCollectionList>& fields) { fields.Add("all", &StaticCollectionList::All); }
};

}
