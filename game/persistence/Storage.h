#pragma once
// Storage kinds, used as a type argument of the collections: FILE keeps a collection in a
// save file; every other kind keeps it in the preferences store.
#include <type_traits>

namespace Modules::Database {

struct Storage {
    struct FILE;
    struct PLAYER_PREFS;
    struct SQLLITE;
};

struct Storage::FILE : Storage {};
struct Storage::PLAYER_PREFS : Storage {};
struct Storage::SQLLITE : Storage {};

template <class E>
inline constexpr bool IsFileKind = std::is_same_v<E, Storage::FILE>;

}  // namespace Modules::Database
