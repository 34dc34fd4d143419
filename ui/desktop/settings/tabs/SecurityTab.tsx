import { LogOut } from 'lucide-react';
import { signOut } from '../../../core/session/signOut';
import { PasswordChange } from '../security/PasswordChange';
import { SettingsRow, SettingsSection } from '../SettingsSection';
import { SettingsSlotView } from '../SettingsSlotView';

export function SecurityTab() {
  return (
    <>
      <SettingsSlotView slot="ccw-binding" />
      <PasswordChange />
      <SettingsSection title="退出登录">
        <SettingsRow label="退出登录" detail="退出当前账号，回到登录页。">
          <button type="button" className="wc-button wc-button-danger" onClick={signOut}>
            <LogOut size={15} />
            退出登录
          </button>
        </SettingsRow>
      </SettingsSection>
    </>
  );
}
