import { createContext, useContext } from 'react';

/** True while the settings screen is narrower than 720 px and its content takes the compact form. */
export const SettingsCompactContext = createContext(false);

export function useSettingsCompact(): boolean {
  return useContext(SettingsCompactContext);
}
