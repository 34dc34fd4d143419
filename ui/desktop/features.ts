// Feature modules that plug their screens into the frame (see workspace/registry.ts).
// Each import registers itself; add one line per feature.
import './session/standing/register';
import './update/register';
import '../messaging/conversations/register';
import '../messaging/timeline/register';
import '../messaging/composer/register';
import '../messaging/files/register';
import '../messaging/alerts/register';
