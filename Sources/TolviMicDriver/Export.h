#pragma once

/// Marks what the library offers, under its plain name.
#define TLMIC_EXPORT extern "C" __attribute__((visibility("default")))
