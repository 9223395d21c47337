// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
#pragma once

class QTranslator;

// Makes Qt's own dialogs and menus speak the language of the default locale,
// from Qt's installed translations. Call once the application exists.
// Returns the translator installed, owned by the application, or null.
QTranslator *installQtTranslations();
