// The property list library's functions, bound on first use: only the verbs that read or write a property list call
// it.

#include "TolviHelper/Startup/LazyLibrary.h"

#include <plist/plist.h>

TOLVI_LAZY_LIBRARY(plist, "libplist-2.0.so.3")

// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
TOLVI_LAZY(plist, void, plist_free, (plist_t node), (node))
TOLVI_LAZY(plist, void, plist_from_memory, (const char* data, uint32_t length, plist_t* node), (data, length, node))
TOLVI_LAZY(plist, void, plist_to_xml, (plist_t node, char** xml, uint32_t* length), (node, xml, length))
TOLVI_LAZY(plist, void, plist_dict_new_iter, (plist_t node, plist_dict_iter* iterator), (node, iterator))
TOLVI_LAZY(plist, void, plist_dict_next_item, (plist_t node, plist_dict_iter iterator, char** key, plist_t* value),
           (node, iterator, key, value))
TOLVI_LAZY(plist, plist_type, plist_get_node_type, (plist_t node), (node))
TOLVI_LAZY(plist, void, plist_get_bool_val, (plist_t node, uint8_t* value), (node, value))
TOLVI_LAZY(plist, void, plist_get_uint_val, (plist_t node, uint64_t* value), (node, value))
TOLVI_LAZY(plist, void, plist_get_real_val, (plist_t node, double* value), (node, value))
TOLVI_LAZY(plist, const char*, plist_get_string_ptr, (plist_t node, uint64_t* length), (node, length))
TOLVI_LAZY(plist, uint32_t, plist_array_get_size, (plist_t node), (node))
TOLVI_LAZY(plist, plist_t, plist_array_get_item, (plist_t node, uint32_t index), (node, index))
TOLVI_LAZY(plist, void, plist_array_append_item, (plist_t node, plist_t item), (node, item))
TOLVI_LAZY(plist, plist_t, plist_new_bool, (uint8_t value), (value))
TOLVI_LAZY(plist, plist_t, plist_new_uint, (uint64_t value), (value))
TOLVI_LAZY(plist, plist_t, plist_new_real, (double value), (value))
TOLVI_LAZY(plist, plist_t, plist_new_string, (const char* value), (value))
TOLVI_LAZY(plist, plist_t, plist_new_array, (), ())
TOLVI_LAZY(plist, plist_t, plist_new_dict, (), ())
TOLVI_LAZY(plist, void, plist_dict_set_item, (plist_t node, const char* key, plist_t item), (node, key, item))
TOLVI_LAZY(plist, void, plist_dict_remove_item, (plist_t node, const char* key), (node, key))
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
