import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef, useState } from 'react';
import { apiRequest } from '../../../core/api/request';
import { errorText } from '../../../core/api/errors';
import { isSignedInUser } from '../../../core/records/users';
import { queryKeys } from '../../../core/state/queryKeys';
import { useAppStore } from '../../../core/state/store';
import { toast } from '../../../core/state/toastStore';
import { formFromUser, isProfileDirty, profilePayload, type ProfileField, type ProfileForm } from './profileForm';

/** The profile form with its undo/save actions; refilled from the record while untouched. */
export function useProfileForm() {
  const user = useAppStore((s) => s.currentUser);
  const client = useQueryClient();
  const [form, setForm] = useState<ProfileForm>(() => formFromUser(user));
  const [saving, setSaving] = useState(false);
  const base = useRef(formFromUser(user));

  useEffect(() => {
    const next = formFromUser(user);
    setForm((current) => (JSON.stringify(current) === JSON.stringify(base.current) ? next : current));
    base.current = next;
  }, [user]);

  const set = (field: ProfileField, value: string) => setForm((current) => ({ ...current, [field]: value }));

  const save = async () => {
    setSaving(true);
    try {
      const answer = await apiRequest<unknown>('/users/me', { method: 'PATCH', body: profilePayload(form) });
      if (isSignedInUser(answer)) {
        const { token, setCurrentUser } = useAppStore.getState();
        base.current = formFromUser(answer);
        setForm(base.current);
        setCurrentUser(answer);
        client.setQueryData(queryKeys.me(token), answer);
      }
      toast.success('资料已保存。');
    } catch (error) {
      toast.error(errorText(error, '保存失败，请检查输入后重试。'));
    } finally {
      setSaving(false);
    }
  };

  return {
    user,
    form,
    set,
    saving,
    dirty: isProfileDirty(form, user),
    undo: () => setForm(formFromUser(user)),
    save,
  };
}
