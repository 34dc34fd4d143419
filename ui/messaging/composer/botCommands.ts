// Bot commands from the bots' `commands` text: parsing, the picker's matches and the parameter hint.
import { listItems } from '../../core/api/lists';

export interface CommandParam {
  name: string;
  hint: string | null;
  required: boolean;
}

export interface BotCommand {
  botId: number;
  botName: string;
  name: string;
  params: CommandParam[];
  description: string;
}

const PARAM = /^(?:<([^\s<>[\]:]+)(?::([^<>[\]]*))?>|\[([^\s<>[\]:]+)(?::([^<>[\]]*))?\])(?=\s|$)/;

function readParam(text: string): { param: CommandParam; length: number } | null {
  const match = PARAM.exec(text);
  if (!match) return null;
  const required = match[1] !== undefined;
  const hint = (required ? match[2] : match[4])?.trim();
  return { param: { name: required ? match[1] : match[3], hint: hint ? hint : null, required }, length: match[0].length };
}

/** Commands of one bot's text; lines not starting with "/" continue the previous description. */
export function parseCommands(text: string, botId: number, botName: string): BotCommand[] {
  const commands: BotCommand[] = [];
  let last: BotCommand | null = null;
  for (const rawLine of text.split(/\r\n|\r|\n/)) {
    const line = rawLine.trim();
    if (line === '') continue;
    if (!line.startsWith('/')) {
      if (last) last.description = last.description ? `${last.description}\n${line}` : line;
      continue;
    }
    const word = /^\S+/.exec(line)![0];
    if (/^\/+$/.test(word)) {
      last = null;
      continue;
    }
    const command: BotCommand = { botId, botName, name: word.startsWith('/') ? word : `/${word}`, params: [], description: '' };
    let rest = line.slice(word.length).trimStart();
    for (let param = readParam(rest); param; param = readParam(rest)) {
      command.params.push(param.param);
      rest = rest.slice(param.length).trimStart();
    }
    if (rest.startsWith('\\') && readParam(rest.slice(1))) rest = rest.slice(1);
    command.description = rest;
    commands.push(command);
    last = command;
  }
  return commands;
}

interface InstalledBot {
  enabled?: unknown;
  bot?: { id?: unknown; name?: unknown; status?: unknown; commands?: unknown };
}

/** Commands of the enabled bots that are not disabled, in the answer's order. */
export function commandsOfBots(answer: unknown): BotCommand[] {
  const out: BotCommand[] = [];
  for (const item of listItems(answer) as InstalledBot[]) {
    const bot = item?.bot;
    if (!item || item.enabled === false || !bot || bot.status === 'disabled') continue;
    if (typeof bot.id !== 'number' || typeof bot.commands !== 'string') continue;
    out.push(...parseCommands(bot.commands, bot.id, typeof bot.name === 'string' ? bot.name : `机器人 ${bot.id}`));
  }
  return out;
}

/** The typed command prefix when the whole text is "/" and non-blank characters, else null. */
export function commandQuery(text: string): string | null {
  return /^\/\S*$/.test(text) ? text : null;
}

export function matchingCommands(commands: readonly BotCommand[], typed: string): BotCommand[] {
  const lower = typed.toLowerCase();
  return commands.filter((command) => command.name.toLowerCase().startsWith(lower));
}

/** The command the text starts with and the index of the parameter being typed. */
export function parameterInProgress(text: string, commands: readonly BotCommand[]): { command: BotCommand; index: number } | null {
  const match = /^(\S+)([\s\S]*)$/.exec(text);
  if (!match) return null;
  const first = match[1].toLowerCase();
  const command = commands.find((c) => c.name.toLowerCase() === first);
  if (!command) return null;
  const index = (match[2].match(/\S+(?=\s)/g) ?? []).length;
  return index < command.params.length ? { command, index } : null;
}

export function paramLabel(param: CommandParam): string {
  return param.required ? `<${param.name}>` : `[${param.name}]`;
}
