#pragma once

#include "TolviPlatform/Application/WebView.h"

/// The caller owns the result.
extern "C" [[gnu::visibility("default")]] tolvi::WebView* tolviMakeWebView(const tolvi::WebView::Delegate& delegate);
