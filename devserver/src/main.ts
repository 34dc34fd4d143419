// Starts the reference server with the repository's settings and prints where it listens.
import path from 'node:path';
import { startDevServer } from './server';
import { loadSettings, REPO_ROOT } from './settings';

const setting = loadSettings();
const port = Number(setting('DEVSERVER_PORT', '8787'));
const dataDir = path.resolve(REPO_ROOT, setting('DEVSERVER_DATA_DIR', '.devdata')!);
const releasesDir = path.resolve(REPO_ROOT, setting('DEVSERVER_RELEASES_DIR', 'devserver/demo-data/releases')!);
const rateLimit = Number(setting('DEVSERVER_SEND_RATE_LIMIT', '20'));

if (!Number.isInteger(port) || port < 0 || port > 65535) {
  process.stderr.write(`devserver: DEVSERVER_PORT must be a port number, not "${setting('DEVSERVER_PORT')}"\n`);
  process.exit(2);
}

const server = await startDevServer({
  port,
  dataDir,
  releasesDir,
  seedDemo: true,
  sendRateLimitPerMinute: Number.isFinite(rateLimit) && rateLimit >= 0 ? rateLimit : 20,
}).catch((err: NodeJS.ErrnoException) => {
  const reason = err.code === 'EADDRINUSE' ? `port ${port} is already in use (setting DEVSERVER_PORT)` : String(err?.stack ?? err);
  process.stderr.write(`devserver: cannot start: ${reason}\n`);
  process.exit(1);
});
process.stdout.write(`WexaChat reference server listening on ${server.url} (WebSocket ${server.wsUrl})\n`);
process.stdout.write(`data folder: ${dataDir}\n`);
if (server.demo) process.stdout.write('demo accounts alice, bob, carol and dave created (password: the DEVSERVER_DEMO_PASSWORD setting)\n');

const stop = () => {
  void server.close().then(() => process.exit(0));
};
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
