// Start-up benchmark of the desktop shell: time from exec to the page's first contentful paint,
// and the resident memory of the shell with its WebKit processes once the page has loaded.
// Each run uses fresh folders (no web cache), under an Xvfb of its own.
//   npx tsx bench/startup.ts [runs]
import { readdirSync, readFileSync } from 'node:fs';
import { startShell } from '../tests/e2e/support/shell';

const runs = Number(process.argv[2] ?? 5);

/** The process and all its descendants, from /proc. */
function processTree(root: number): number[] {
  const children = new Map<number, number[]>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      children.set(ppid, [...(children.get(ppid) ?? []), Number(entry)]);
    } catch {
      // the process ended meanwhile
    }
  }
  const out: number[] = [];
  const visit = (pid: number) => {
    out.push(pid);
    for (const child of children.get(pid) ?? []) visit(child);
  };
  visit(root);
  return out;
}

function memoryKiB(pid: number, field: 'Rss' | 'Pss'): number {
  try {
    const match = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm'));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

function commandName(pid: number): string {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '?';
  }
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const paints: number[] = [];
const rss: number[] = [];
const pss: number[] = [];
for (let run = 1; run <= runs; run++) {
  const shell = await startShell();
  try {
    const paintedAt = await shell.evaluate<number | null>(`
      for (let i = 0; i < 100; i++) {
        const paint = performance.getEntriesByName('first-contentful-paint')[0];
        if (paint) return performance.timeOrigin + paint.startTime;
        await new Promise((r) => setTimeout(r, 50));
      }
      return null;
    `);
    if (paintedAt === null) throw new Error('the page reported no first paint');
    const firstPaint = paintedAt - shell.startedAt();
    await new Promise((r) => setTimeout(r, 2000)); // let start-up work settle before measuring memory
    const tree = processTree(shell.pid());
    const rssKiB = tree.reduce((sum, pid) => sum + memoryKiB(pid, 'Rss'), 0);
    const pssKiB = tree.reduce((sum, pid) => sum + memoryKiB(pid, 'Pss'), 0);
    paints.push(firstPaint);
    rss.push(rssKiB / 1024);
    pss.push(pssKiB / 1024);
    const parts = tree.map((pid) => `${commandName(pid)} ${(memoryKiB(pid, 'Rss') / 1024).toFixed(0)}`).join(', ');
    console.log(
      `run ${run}: first paint ${firstPaint.toFixed(0)} ms, RSS ${(rssKiB / 1024).toFixed(1)} MB ` +
        `(PSS ${(pssKiB / 1024).toFixed(1)} MB) [${parts}]`,
    );
  } finally {
    await shell.close();
  }
}
console.log(
  `median of ${runs}: first paint ${median(paints).toFixed(0)} ms (target < 400), ` +
    `total RSS ${median(rss).toFixed(1)} MB (target < 150), total PSS ${median(pss).toFixed(1)} MB`,
);
