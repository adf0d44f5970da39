// The system bus library's functions, bound on first use: the library and the five it needs cost a verb more time to
// map and bind than most verbs take to run.

#include "TolviHelper/Startup/LazyLibrary.h"

#include <systemd/sd-bus.h>
#include <systemd/sd-daemon.h>

TOLVI_LAZY_LIBRARY(systemd, "libsystemd.so.0")

// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
TOLVI_LAZY(systemd, int, sd_bus_open_user, (sd_bus * *bus), (bus))
TOLVI_LAZY(systemd, int, sd_bus_open_system, (sd_bus * *bus), (bus))
TOLVI_LAZY(systemd, int, sd_bus_new, (sd_bus * *bus), (bus))
TOLVI_LAZY(systemd, int, sd_bus_set_address, (sd_bus * bus, const char* address), (bus, address))
TOLVI_LAZY(systemd, int, sd_bus_set_bus_client, (sd_bus * bus, int b), (bus, b))
TOLVI_LAZY(systemd, int, sd_bus_start, (sd_bus * bus), (bus))
TOLVI_LAZY(systemd, sd_bus*, sd_bus_unref, (sd_bus * bus), (bus))
TOLVI_LAZY(systemd, sd_bus*, sd_bus_close_unref, (sd_bus * bus), (bus))
TOLVI_LAZY(systemd, int, sd_bus_is_open, (sd_bus * bus), (bus))
TOLVI_LAZY(systemd, int, sd_bus_is_ready, (sd_bus * bus), (bus))
TOLVI_LAZY(systemd, int, sd_bus_call_async,
           (sd_bus * bus, sd_bus_slot** slot, sd_bus_message* m, sd_bus_message_handler_t callback, void* userdata,
            uint64_t usec),
           (bus, slot, m, callback, userdata, usec))
TOLVI_LAZY(systemd, int, sd_bus_send, (sd_bus * bus, sd_bus_message* m, uint64_t* cookie), (bus, m, cookie))
TOLVI_LAZY(systemd, int, sd_bus_get_n_queued_write, (sd_bus * bus, uint64_t* ret), (bus, ret))
TOLVI_LAZY(systemd, int, sd_bus_wait, (sd_bus * bus, uint64_t timeout_usec), (bus, timeout_usec))
TOLVI_LAZY(systemd, sd_bus_slot*, sd_bus_slot_unref, (sd_bus_slot * slot), (slot))
TOLVI_LAZY(systemd, int, sd_bus_get_fd, (sd_bus * bus), (bus))
TOLVI_LAZY(systemd, int, sd_bus_process, (sd_bus * bus, sd_bus_message** m), (bus, m))
TOLVI_LAZY(systemd, int, sd_bus_message_new_method_call,
           (sd_bus * bus, sd_bus_message** m, const char* destination, const char* path, const char* interface,
            const char* member),
           (bus, m, destination, path, interface, member))
TOLVI_LAZY(systemd, sd_bus_message*, sd_bus_message_unref, (sd_bus_message * m), (m))
TOLVI_LAZY(systemd, int, sd_bus_message_set_auto_start, (sd_bus_message * m, int b), (m, b))
TOLVI_LAZY(systemd, int, sd_bus_message_set_expect_reply, (sd_bus_message * m, int b), (m, b))
TOLVI_LAZY(systemd, const sd_bus_error*, sd_bus_message_get_error, (sd_bus_message * m), (m))
TOLVI_LAZY(systemd, int, sd_bus_message_append_basic, (sd_bus_message * m, char type, const void* p), (m, type, p))
TOLVI_LAZY(systemd, int, sd_bus_message_append_array, (sd_bus_message * m, char type, const void* p, size_t size),
           (m, type, p, size))
TOLVI_LAZY(systemd, int, sd_bus_message_open_container, (sd_bus_message * m, char type, const char* contents),
           (m, type, contents))
TOLVI_LAZY(systemd, int, sd_bus_message_close_container, (sd_bus_message * m), (m))
TOLVI_LAZY(systemd, int, sd_bus_message_read_basic, (sd_bus_message * m, char type, void* p), (m, type, p))
TOLVI_LAZY(systemd, int, sd_bus_message_read_array, (sd_bus_message * m, char type, const void** p, size_t* size),
           (m, type, p, size))
TOLVI_LAZY(systemd, int, sd_bus_message_enter_container, (sd_bus_message * m, char type, const char* contents),
           (m, type, contents))
TOLVI_LAZY(systemd, int, sd_bus_message_exit_container, (sd_bus_message * m), (m))
TOLVI_LAZY(systemd, int, sd_bus_message_peek_type, (sd_bus_message * m, char* type, const char** contents),
           (m, type, contents))
TOLVI_LAZY(systemd, int, sd_bus_match_signal,
           (sd_bus * bus, sd_bus_slot** slot, const char* sender, const char* path, const char* interface,
            const char* member, sd_bus_message_handler_t callback, void* data),
           (bus, slot, sender, path, interface, member, callback, data))
TOLVI_LAZY(systemd, void, sd_bus_error_free, (sd_bus_error * error), (error))
TOLVI_LAZY(systemd, int, sd_listen_fds, (int unsetEnvironment), (unsetEnvironment))
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
