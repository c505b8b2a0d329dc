/*
 * Defines the single process-wide settings record, which starts out with the defaults from
 * Settings.h.
 */
#include "core/settings/Settings.h"

Settings gSettings;
