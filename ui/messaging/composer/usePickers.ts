// The open picker (mentions, bot commands or the emoji panel) and its active option.
import { useQuery } from '@tanstack/react-query';
import { useCallback, useRef, useState } from 'react';
import type { Member } from '../../core/records/types';
import { commandQuery, matchingCommands, type BotCommand } from './botCommands';
import { memberSearchQuery, membersQuery } from './composerQueries';
import { textBeforeCaret } from './editorDom';
import { mentionQueryAt, readEditorText } from './editorText';
import { localMatches, mentionOptions, type MentionOption } from './mentionCandidates';

export type Picker = { kind: 'mention'; query: string } | { kind: 'command'; all: boolean } | { kind: 'emoji' } | null;

const NO_MEMBERS: Member[] = [];

export function usePickers(options: {
  conversationId: number;
  isGroup: boolean;
  canMentionAll: boolean;
  commands: readonly BotCommand[];
  text: string;
}) {
  const { conversationId, isGroup, canMentionAll, commands, text } = options;
  const [picker, setPickerState] = useState<Picker>(null);
  const [active, setActive] = useState(0);
  const pickerRef = useRef<Picker>(null);

  const setPicker = useCallback((next: Picker) => {
    const previous = pickerRef.current;
    const same =
      previous?.kind === next?.kind &&
      (next?.kind !== 'mention' || (previous as { query: string }).query === next.query) &&
      (next?.kind !== 'command' || (previous as { all: boolean }).all === next.all);
    if (same) return;
    pickerRef.current = next;
    setPickerState(next);
    setActive(0);
  }, []);

  const mentionQuery = picker?.kind === 'mention' ? picker.query : null;
  const mentionOpen = mentionQuery !== null && isGroup;
  // Opening the picker makes sure the member list is loaded.
  const members = useQuery({ ...membersQuery(conversationId), enabled: mentionOpen });
  const search = useQuery({ ...memberSearchQuery(conversationId, mentionQuery ?? ''), enabled: mentionOpen });
  const candidates = search.data ?? localMatches(members.data ?? NO_MEMBERS, mentionQuery ?? '');
  const mentionChoices: MentionOption[] = mentionOpen ? mentionOptions(candidates, canMentionAll) : [];
  const commandChoices: BotCommand[] = picker?.kind === 'command' ? (picker.all ? [...commands] : matchingCommands(commands, text)) : [];

  /** After input, a click or a key release: open or close the mention and command pickers. */
  const evaluate = useCallback(
    (root: HTMLElement, fromInput: boolean) => {
      const current = pickerRef.current;
      if (isGroup) {
        const before = textBeforeCaret(root);
        const query = before === null ? null : mentionQueryAt(before);
        if (query !== null) {
          setPicker({ kind: 'mention', query });
          return;
        }
      }
      const plain = readEditorText(root);
      if (isGroup && commands.length > 0 && commandQuery(plain) !== null) {
        if (current?.kind !== 'command') setPicker({ kind: 'command', all: false });
        else if (current.all && fromInput) setPicker({ kind: 'command', all: false });
        return;
      }
      if (current?.kind === 'mention' || (current?.kind === 'command' && (fromInput || !current.all))) setPicker(null);
    },
    [commands.length, isGroup, setPicker],
  );

  const choices = picker?.kind === 'mention' ? mentionChoices.length : commandChoices.length;
  const move = (step: 1 | -1) => setActive((index) => (choices === 0 ? 0 : (index + step + choices) % choices));

  return {
    picker,
    pickerRef,
    setPicker,
    active: Math.min(active, Math.max(0, choices - 1)),
    setActive,
    move,
    evaluate,
    mentionChoices,
    mentionSearching: search.isFetching && search.data === undefined,
    commandChoices,
  };
}
