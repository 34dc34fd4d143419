// Alerts join the page at import time: the hooks are in place before the live connection first
// opens, and the settings screen gets its alert section.
import { registerSettingsSlot } from '../../desktop/workspace/registry';
import { AlertSettings } from './AlertSettings';
import { installAlerts } from './pageAlerts';

installAlerts();
registerSettingsSlot('alerts', AlertSettings);
