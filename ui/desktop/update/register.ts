// Plugs the update section into the settings page; imported once by the desktop entry.
import { registerSettingsSlot } from '../workspace/registry';
import { UpdateAboutSection } from './UpdateAboutSection';

registerSettingsSlot('about-update', UpdateAboutSection);
