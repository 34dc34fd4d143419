// Start-up benchmark of the desktop shell: time from exec to the page's first contentful paint,
// and the resident memory of the shell with its WebKit processes once the page has loaded.
// Each run starts once in fresh folders (cold: no web or shader cache) and once more in the same
// folders (warm: how a returning user starts it), under an Xvfb of its own.
//   npx tsx bench/startup.ts [runs]
import { readFileSync } from 'node:fs';
import { processTree, startShell, type ShellHandle } from '../tests/e2e/support/shell';

const runs = Number(process.argv[2] ?? 5);

function memoryKiB(pid: number, field: 'Rss' | 'Pss'): number {
  try {
    const match = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm'));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

/** CPU time (user + system) a process has used so far, in ms. */
function cpuMs(pid: number): number {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return ((Number(fields[11]) + Number(fields[12])) * 1000) / 100; // clock ticks of 10 ms
  } catch {
    return 0;
  }
}

const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ')[0];

function commandName(pid: number): string {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '?';
  }
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

interface Sample {
  firstPaint: number;
  cpu: number;
  rss: number;
  pss: number;
}

async function measure(shell: ShellHandle, label: string): Promise<Sample> {
  const paintedAt = await shell.evaluate<number | null>(`
    for (let i = 0; i < 200; i++) {
      const paint = performance.getEntriesByName('first-contentful-paint')[0];
      if (paint) return performance.timeOrigin + paint.startTime;
      await new Promise((r) => setTimeout(r, 50));
    }
    return null;
  `);
  if (paintedAt === null) throw new Error('the page reported no first paint');
  const firstPaint = paintedAt - shell.startedAt();
  // CPU used by the shell and its WebKit processes up to about the first paint: a figure that does
  // not grow when other work shares the machine.
  const cpu = processTree(shell.pid()).reduce((sum, pid) => sum + cpuMs(pid), 0);
  await new Promise((r) => setTimeout(r, 2000)); // let start-up work settle before measuring memory
  const tree = processTree(shell.pid());
  const rss = tree.reduce((sum, pid) => sum + memoryKiB(pid, 'Rss'), 0) / 1024;
  const pss = tree.reduce((sum, pid) => sum + memoryKiB(pid, 'Pss'), 0) / 1024;
  const parts = tree.map((pid) => `${commandName(pid)} ${(memoryKiB(pid, 'Rss') / 1024).toFixed(0)}`).join(', ');
  console.log(
    `${label}: first paint ${firstPaint.toFixed(0)} ms (CPU ${cpu.toFixed(0)} ms, load ${loadAverage()}), total RSS ${rss.toFixed(1)} MB, PSS ${pss.toFixed(1)} MB [RSS ${parts}]`,
  );
  return { firstPaint, cpu, rss, pss };
}

function summary(label: string, samples: Sample[]): string {
  const pick = (f: (s: Sample) => number) => median(samples.map(f));
  return (
    `${label} (median of ${samples.length}): first paint ${pick((s) => s.firstPaint).toFixed(0)} ms (target < 400), ` +
    `CPU to first paint ${pick((s) => s.cpu).toFixed(0)} ms, ` +
    `total RSS ${pick((s) => s.rss).toFixed(1)} MB, total PSS ${pick((s) => s.pss).toFixed(1)} MB (target < 150)`
  );
}

const cold: Sample[] = [];
const warm: Sample[] = [];
for (let run = 1; run <= runs; run++) {
  const shell = await startShell();
  try {
    cold.push(await measure(shell, `run ${run} cold`));
    await shell.restart();
    warm.push(await measure(shell, `run ${run} warm`));
  } finally {
    await shell.close();
  }
}
console.log(summary('cold start', cold));
console.log(summary('warm start', warm));
