// Settings from the process environment, then .env, then .env.example at the repository root.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const REPO_ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

function readEnvFile(file: string): Record<string, string> {
  let text: string;
  try {
    text = readFileSync(file, 'utf8');
  } catch {
    return {};
  }
  const out: Record<string, string> = {};
  for (const line of text.split(/\r?\n/)) {
    const match = /^\s*(?:export\s+)?([A-Za-z_][A-Za-z0-9_]*)\s*=\s*(.*?)\s*$/.exec(line);
    if (!match) continue;
    let value = match[2];
    if (/^(['"]).*\1$/.test(value)) value = value.slice(1, -1);
    out[match[1]] = value;
  }
  return out;
}

export function loadSettings(root = REPO_ROOT): (name: string, fallback?: string) => string | undefined {
  const example = readEnvFile(path.join(root, '.env.example'));
  const local = readEnvFile(path.join(root, '.env'));
  return (name, fallback) => {
    const value = process.env[name] ?? local[name] ?? example[name];
    return value !== undefined && value.trim() !== '' ? value.trim() : fallback;
  };
}
