// Block structure of bot Markdown. Input is bounded first so that a hostile message costs at
// most a fixed amount of work: 8000 characters, 80 lines, 40 code lines of 500, 12x6 tables.
import { parseTagAttributes } from './attributes';
import { componentFromTag, type BotComponent } from './components';

export const MAX_SOURCE = 8000;
export const MAX_LINES = 80;
export const MAX_CODE_LINES = 40;
export const MAX_CODE_LINE = 500;
export const MAX_TABLE_ROWS = 12;
export const MAX_TABLE_CELLS = 6;

export interface ListItem {
  text: string;
  /** Present for task items: whether the box is ticked. */
  checked?: boolean;
}

export type Block =
  | { type: 'code'; language: string; lines: string[] }
  | { type: 'table'; header: string[]; rows: string[][] }
  | { type: 'list'; ordered: boolean; start: number; items: ListItem[] }
  | { type: 'actions'; components: BotComponent[] }
  | { type: 'rule' }
  | { type: 'heading'; level: 1 | 2 | 3; text: string }
  | { type: 'quote'; text: string }
  | { type: 'paragraph'; text: string }
  | { type: 'gap' };

const FENCE = /^```\s*([A-Za-z0-9_#+.-]{0,24})\s*$/;
const TASK_ITEM = /^[-*]\s+\[([ xX])\]\s+(.+)$/;
const BULLET_ITEM = /^[-*]\s+(.+)$/;
const NUMBERED_ITEM = /^(\d{1,3})\.\s+(.+)$/;
const RULE = /^(?:-{3,}|\*{3,}|_{3,})$/;
const HEADING = /^(#{1,3})\s+(.+)$/;
const QUOTE = /^> ?(.*)$/;
const SEPARATOR_CELL = /^:?-{3,}:?$/;
const BUTTON_TAG = /<(button|btn|link)(?=[\s/>])([^<>\n]*?)(?:\/>|>([^\n]*?)<\/\1>)/iy;
const ACTION_SEPARATORS = /[|｜、，,;；/\s]*/y;

export function limitSource(source: string): string[] {
  const bounded = source.length > MAX_SOURCE ? `${source.slice(0, MAX_SOURCE)}...` : source;
  return bounded.split(/\r?\n/).slice(0, MAX_LINES);
}

function isBarRow(line: string): boolean {
  return line.length >= 2 && line.startsWith('|') && line.endsWith('|');
}

function rowCells(line: string): string[] {
  const inner = line.replace(/^\|/, '').replace(/\|$/, '');
  return inner.split('|').slice(0, MAX_TABLE_CELLS).map((cell) => cell.trim());
}

function isSeparatorRow(line: string | undefined): boolean {
  if (line === undefined) return false;
  const trimmed = line.trim();
  if (!trimmed.includes('-')) return false;
  return rowCells(trimmed).every((cell) => SEPARATOR_CELL.test(cell));
}

/** A line made only of valid button tags and separators; null when it is anything else. */
export function actionLine(line: string): BotComponent[] | null {
  const components: BotComponent[] = [];
  let position = 0;
  while (position < line.length) {
    BUTTON_TAG.lastIndex = position;
    const match = BUTTON_TAG.exec(line);
    if (!match) return null;
    const component = componentFromTag(match[1], parseTagAttributes(match[2]), match[3]);
    if (!component) return null;
    components.push(component);
    ACTION_SEPARATORS.lastIndex = position = match.index + match[0].length;
    ACTION_SEPARATORS.exec(line);
    position = ACTION_SEPARATORS.lastIndex;
  }
  return components.length > 0 ? components : null;
}

export function parseBlocks(source: string): Block[] {
  const lines = limitSource(source);
  const blocks: Block[] = [];
  let code: { language: string; lines: string[] } | null = null;
  let bullets: ListItem[] | null = null;
  let numbered: ListItem[] | null = null;
  const closeLists = () => {
    bullets = null;
    numbered = null;
  };
  const addItem = (ordered: boolean, item: ListItem, start = 1) => {
    if (ordered) bullets = null;
    else numbered = null;
    const open = ordered ? numbered : bullets;
    if (open) {
      open.push(item);
      return;
    }
    const items = [item];
    if (ordered) numbered = items;
    else bullets = items;
    blocks.push({ type: 'list', ordered, start, items });
  };

  for (let index = 0; index < lines.length; index += 1) {
    const raw = lines[index];
    const line = raw.trim();
    const fence = FENCE.exec(line);
    if (code) {
      if (fence) code = null;
      else if (code.lines.length < MAX_CODE_LINES) code.lines.push(raw.slice(0, MAX_CODE_LINE));
      continue;
    }
    if (fence) {
      closeLists();
      code = { language: fence[1].slice(0, 20), lines: [] };
      blocks.push({ type: 'code', ...code });
      continue;
    }
    if (isBarRow(line) && isSeparatorRow(lines[index + 1])) {
      closeLists();
      const header = rowCells(line);
      const rows: string[][] = [];
      index += 1;
      while (rows.length < MAX_TABLE_ROWS && index + 1 < lines.length && isBarRow(lines[index + 1].trim())) {
        index += 1;
        rows.push(rowCells(lines[index].trim()));
      }
      blocks.push({ type: 'table', header, rows });
      continue;
    }
    const task = TASK_ITEM.exec(line);
    if (task) {
      addItem(false, { text: task[2], checked: task[1] !== ' ' });
      continue;
    }
    const bullet = BULLET_ITEM.exec(line);
    if (bullet) {
      addItem(false, { text: bullet[1] });
      continue;
    }
    const numberedItem = NUMBERED_ITEM.exec(line);
    if (numberedItem) {
      addItem(true, { text: numberedItem[2] }, Number(numberedItem[1]));
      continue;
    }
    closeLists();
    if (!line) {
      blocks.push({ type: 'gap' });
      continue;
    }
    const components = actionLine(line);
    if (components) {
      blocks.push({ type: 'actions', components });
      continue;
    }
    if (RULE.test(line)) {
      blocks.push({ type: 'rule' });
      continue;
    }
    const heading = HEADING.exec(line);
    if (heading) {
      blocks.push({ type: 'heading', level: heading[1].length as 1 | 2 | 3, text: heading[2] });
      continue;
    }
    const quote = QUOTE.exec(line);
    blocks.push(quote ? { type: 'quote', text: quote[1] } : { type: 'paragraph', text: raw });
  }
  return blocks;
}
